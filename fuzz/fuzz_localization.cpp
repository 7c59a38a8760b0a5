// A localisation table on arbitrary text: read whole or stopped at the first damaged line,
// never a crash, and every text taken is what a lookup of its key gives.
#include "engine/testing/harness.h"
#include "fuzz_support.h"
#include "shell/mir_localize_mgr.h"

using namespace kiln;
using kiln::fuzz::Check;

namespace {
// Ended by an exit handler registered after the statics it touches were made, so it goes
// before them.
engine::Harness* harness = nullptr;
MirLocalizeMgr* mgr = nullptr;
std::string folder;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    harness = new engine::Harness();
    std::atexit([] { delete harness; });
    folder = harness->TemporaryPath("tables");
    engine::CreateDirectory(folder);
    MirLocalizeMgr::SetTableFolder(folder);
    mgr = MirLocalizeMgr::Create();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    fuzz::WriteInput(engine::Paths::Combine(folder, "MultiLanguage.txt"), data, size);
    const size_t cut = size / 3;
    for (const char* language : {"English", "ChineseSimplified", ""}) {
        mgr->LoadLocalizedText(language);
        for (const auto& [key, text] : mgr->localizedText) Check(mgr->GetLocalizedValue(key) == text);
        Check(mgr->GetLocalizedValue(std::string(fuzz::Text(data, cut)) + "\x01 no such key").empty());
    }
    return 0;
}
