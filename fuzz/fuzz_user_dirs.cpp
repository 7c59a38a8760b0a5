// The desktop's user-dirs.dirs on arbitrary bytes: the media roots read from it are absolute
// folders, never the home folder itself, and nothing crashes.
#include <stdlib.h>

#include "fuzz_support.h"

using namespace kiln;
using kiln::fuzz::Check;

namespace {
std::string config;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    config = engine::Paths::Combine(fuzz::DataRoot(), "config");
    engine::CreateDirectory(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("HOME", "/home/fuzz", 1);
    ::unsetenv("KILN_MEDIA_DIR");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    fuzz::WriteInput(engine::Paths::Combine(config, "user-dirs.dirs"), data, size);
    const engine::Paths::Defaults d = engine::Paths::DesktopDefaults();
    Check(!d.media.empty());
    for (const std::string& root : d.media) {
        Check(!root.empty() && root.front() == '/');
        Check(root != "/home/fuzz");
    }
    return 0;
}
