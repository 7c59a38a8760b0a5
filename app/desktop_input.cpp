#include "app/desktop_input.h"

#include "app/home_page.h"
#include "app/vox_import_file.h"
#include "engine/io/paths.h"
#include "engine/platform/platform.h"
#include "engine/math/mathf.h"
#include "engine/ui/event_system.h"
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

// The scroll list under a screen point (the topmost interface there, or one of its parents).
engine::ScrollRect* ScrollListAt(engine::Vector2 point) {
    const engine::RaycastResult hit = engine::EventSystem::current().Raycast(point);
    for (engine::Transform* t = hit.valid() ? &hit.gameObject->transform() : nullptr; t; t = t->parent())
        if (auto* list = t->gameObject().GetComponent<engine::ScrollRect>(); list && list->enabled()) return list;
    return nullptr;
}

}  // namespace

bool ScrollListBySteps(engine::ScrollRect& list, float steps) {
    const engine::Rect view = list.viewRect(), content = list.contentBounds();
    const bool horizontal = list.horizontal && !list.vertical;
    const float travel = horizontal ? content.width - view.width : content.height - view.height;
    if (travel <= 0 || steps == 0) return false;
    const float delta = steps * kListScrollStep / travel;
    list.StopMovement();
    // the wheel turned towards the player goes on down (or, across, on to the right)
    if (horizontal) list.SetHorizontalNormalizedPosition(engine::Mathf::Clamp01(list.horizontalNormalizedPosition() - delta));
    else list.SetVerticalNormalizedPosition(engine::Mathf::Clamp01(list.verticalNormalizedPosition() + delta));
    return true;
}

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
    platform.onWheel = [&page](float steps, engine::Vector2 at) {
        if (page.visible()) {
            page.Scroll(steps);
            return true;
        }
        // Over a list (the palette bar, the colour switches): the list scrolls.
        if (engine::ScrollRect* list = ScrollListAt(at)) {
            ScrollListBySteps(*list, steps);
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
