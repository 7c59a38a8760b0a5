#include "app/desktop_input.h"

#include "app/home_page.h"
#include "app/vox_import_file.h"
#include "engine/io/paths.h"
#include "engine/platform/platform.h"
#include "input/zoom_rig.h"
#include "painting/game_controller.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"

namespace kiln::app {

namespace {

// Presses the button at `path` as a click would: only while it is shown and interactable.
bool Press(const char* path) {
    engine::GameObject* go = engine::GameObject::Find(path);
    if (!go || !go->activeInHierarchy()) return false;
    auto* button = go->GetComponent<engine::Button>();
    if (!button || !button->IsInteractable()) return false;
    button->onClick.Invoke();
    return true;
}

}  // namespace

bool OnBackKey(HomePage& page) {
    if (page.visible()) {
        page.AskToQuit();
        return true;
    }
    // The painting screen's back button, else the share panel's home button.
    for (const char* path : {"Canvas/InGame/TopBar/Back", "Canvas/Share/Bar/Home"})
        if (Press(path)) return true;
    return true;
}

void ConnectHomePage(engine::Platform& platform, HomePage& page) {
    platform.onKey = [&page](engine::Key) { return OnBackKey(page); };
    platform.onWheel = [&page](float steps, engine::Vector2) {
        if (page.visible()) {
            page.Scroll(steps);
            return true;
        }
        // The painting scene: a step zooms by the same factor for any model.
        if (GameController::instance && GameController::instance->voxfileLoaded)
            if (engine::GameObject* cam = engine::GameObject::Find("Main Camera"))
                if (ZoomRig* zoom = cam->GetComponent<ZoomRig>()) {
                    zoom->ZoomBySteps(steps);
                    return true;
                }
        return false;  // elsewhere the wheel stays a pinch
    };
    platform.onFileDropped = [&page](const std::string& dropped) {
        std::string error;
        const std::string playable = PlayableFile(dropped, engine::Paths::PersistentDataPath(), error);
        if (playable.empty()) page.ShowToast(error);
        else page.OpenFile(playable);
    };
}

}  // namespace kiln::app
