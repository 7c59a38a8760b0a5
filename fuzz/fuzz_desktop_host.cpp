// The desktop host's state file on arbitrary bytes: never a crash, a number out of its range,
// or a state that does not survive its own save.
#include "app/desktop_host.h"
#include "fuzz_support.h"

using namespace kiln;
using kiln::fuzz::Check;

KILN_FUZZ_INIT(fuzz::DataRoot())

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    app::DesktopHost::Settings s;
    s.stateFile = engine::Paths::Combine(fuzz::DataRoot(), "desktop_host.json");
    s.openSharedFiles = false;
    fuzz::WriteInput(s.stateFile, data, size);
    app::DesktopHost host(s);
    host.Load();
    const app::DesktopHostState& st = host.state();
    Check(st.coins >= 0);
    Check(host.Save());
    app::DesktopHost again(s);
    Check(again.Load());
    Check(again.state().coins == st.coins && again.state().muted == st.muted &&
          again.state().isShowIslandNewGuide == st.isShowIslandNewGuide &&
          again.state().completed.size() <= st.completed.size());
    return 0;
}
