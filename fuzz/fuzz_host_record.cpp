// The host's messages on arbitrary text: the model record of "SetSelectedVoxelInfo", the
// next-model offer and the integer arguments. Never a crash; a record that is taken prints
// back (fields joined by commas) to a record that reads the same.
#include <string>

#include "fuzz_support.h"
#include "host/info.h"
#include "host/painting_messages.h"

using namespace kiln;
using kiln::fuzz::Check;

KILN_FUZZ_INIT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    if (auto info = Info::Parse(text, &error)) {
        const std::string joined = std::to_string(info->id) + "," + info->modelName + "," + std::to_string(info->forSale) +
                                   "," + std::to_string(info->isNew) + "," + info->owner + "," + info->bioUrl + "," +
                                   std::to_string(info->categoryID) + "," + info->categoryName + "," + info->path +
                                   "," + std::to_string(info->shouldLoadInterstitialAd) + "," + info->updatedTime;
        for (const std::string* field : {&info->modelName, &info->owner, &info->path, &info->updatedTime})
            Check(field->find(',') == std::string::npos);
        auto again = Info::Parse(joined);
        Check(again && *again == *info);
    } else {
        Check(!error.empty());
    }
    if (auto offer = NextModelOffer::Parse(text)) {
        auto again = NextModelOffer::Parse(offer->nextModelPath + "," + offer->nextIconPath + "," +
                                           std::to_string(offer->isNextTemplate));
        Check(again && again->nextModelPath == offer->nextModelPath && again->nextIconPath == offer->nextIconPath &&
              again->isNextTemplate == offer->isNextTemplate);
    }
    if (auto n = ParseHostInt(text)) Check(ParseHostInt(std::to_string(*n)) == n);
    return 0;
}
