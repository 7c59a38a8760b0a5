/*
 * Makes the scene's coin button and frame rate label, both inactive, and stores references to them
 * in the interface root, through which they can be shown later. The button's click goes back to
 * that root, while the label is kept up to date by its own component.
 */
#include "islands/island_test_switches.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "islands/island_ui_controller.h"
#include "shell/sounds_manager.h"
#include "shell/ui_kit.h"
#include "shell/ui_style.h"

namespace kiln {

void IslandFrameRateText::Update() {
    ++frames_;
    elapsed_ += engine::Time::unscaledDeltaTime();
    if (elapsed_ < kInterval) return;
    // Divides by the time that really passed, since the last frame usually overshoots the
    // interval: 31 frames in 0.52 seconds give 59.6, shown as 60.
    if (auto* text = GetComponent<engine::Text>()) text->text = "FPS " + std::to_string(int(std::lround(float(frames_) / elapsed_)));
    frames_ = 0;
    elapsed_ = 0;
}

void BuildIslandTestSwitches(IslandUIController& ui, engine::Transform& canvas) {
    using namespace ui_kit;
    engine::Button* add = PillButton("AddCoin", &canvas, {0, 0}, {220, 110}, "+50");
    Place(add->gameObject().GetComponent<engine::RectTransform>(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-150, -300}, {220, 110});
    engine::Ref<IslandUIController> self(&ui);
    OnClick(add, [self] {
        // The reference is asked again at each click; when it yields null, only the sound plays.
        SoundsManager::PlayButtonClick();
        if (IslandUIController* u = self.get()) u->OnAddCoinButtonClick();
    });
    add->gameObject().SetActive(false);
    ui.addCoinButton = engine::Ref<engine::GameObject>(&add->gameObject());

    engine::RectTransform* fps = Place(Ui("FpsText", &canvas), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -70}, {260, 80});
    Label(fps, "FPS", 40, SceneColors::kInk, engine::TextAnchor::MiddleCenter, true);
    fps->gameObject().AddComponent<IslandFrameRateText>();
    fps->gameObject().SetActive(false);
    ui.fpsText = engine::Ref<engine::GameObject>(&fps->gameObject());
}

}  // namespace kiln
