/*
 * Keeps one shared resource manager in Instance, which Get can also fill by object name before
 * Awake has registered it.
 */
#include "shell/res_mgr.h"

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"

namespace kiln {

ResMgr* ResMgr::Get() {
    if (Instance) return Instance;
    if (engine::GameObject* go = engine::GameObject::Find("ResMgr"))
        if (ResMgr* r = go->GetComponent<ResMgr>()) Instance = r;
    return Instance;
}

void ResMgr::Awake() { engine::RegisterSingleton(this, Instance); }

void ResMgr::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the registered one.
    if (Instance == this) Instance = nullptr;
}

}  // namespace kiln
