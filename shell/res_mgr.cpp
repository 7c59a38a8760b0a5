#include "shell/res_mgr.h"

#include "engine/core/singleton.h"

namespace kiln {

void ResMgr::Awake() { engine::RegisterSingleton(this, Instance); }

}  // namespace kiln
