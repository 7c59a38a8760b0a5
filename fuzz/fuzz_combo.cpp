// The combo files (".cob" and ".combo") on arbitrary text: all or nothing, never a crash, and
// what was taken prints back to a text that reads the same.
#include <vector>

#include "fuzz_support.h"
#include "tools/combo_files.h"
#include "tools/combo_level.h"

using namespace kiln;
using kiln::fuzz::Check;

KILN_FUZZ_INIT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    for (int count : {6, 9}) {  // the two files' level counts
        std::vector<ComboLevel> levels(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) levels[size_t(i)].comboLevelIndex = i;
        int32_t best = 5;
        const std::vector<ComboLevel> before = levels;
        std::string error;
        const bool ok = ComboFiles::Parse(fuzz::Text(data, size), best, levels, &error);
        Check(levels.size() == size_t(count));
        if (!ok) {
            Check(!error.empty() && best == 5 && levels == before);
            continue;
        }
        const std::string text = ComboFiles::Format(best, levels);
        std::vector<ComboLevel> again = before;
        int32_t best2 = 0;
        Check(ComboFiles::Parse(text, best2, again));
        Check(best2 == best && ComboFiles::Format(best2, again) == text);
    }
    return 0;
}
