/*
 * Splits the host's next-model message at its two commas and converts the last field.
 */
#include "host/painting_messages.h"

#include "host/info.h"

namespace kiln {

std::optional<NextModelOffer> NextModelOffer::Parse(std::string_view info) {
    size_t first = info.find(',');
    if (first == std::string_view::npos) return std::nullopt;
    size_t second = info.find(',', first + 1);
    // A path cannot contain a comma: "a,b,1" is accepted and "a,b,c,1" is not. Empty paths do
    // pass, as in ",,0".
    if (second == std::string_view::npos || info.find(',', second + 1) != std::string_view::npos) return std::nullopt;
    auto flag = ParseHostInt(info.substr(second + 1));
    if (!flag) return std::nullopt;
    NextModelOffer offer;
    offer.nextModelPath = std::string(info.substr(0, first));
    offer.nextIconPath = std::string(info.substr(first + 1, second - first - 1));
    offer.isNextTemplate = *flag;
    return offer;
}

}  // namespace kiln
