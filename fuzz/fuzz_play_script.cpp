// The scripted-session parser on arbitrary text: commands or one error naming the line,
// never a crash.
#include <vector>

#include "app/play_script.h"
#include "fuzz_support.h"

using namespace kiln;
using kiln::fuzz::Check;

KILN_FUZZ_INIT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<app::ScriptCommand> commands;
    std::string error;
    const bool ok = app::ParseScript(std::string(fuzz::Text(data, size)), commands, error);
    Check(ok == error.empty());
    return 0;
}
