/*
 * Fills a row with palette toggles and turns their changes into one colour event. Awake builds the
 * row once; a toggle turning on sends its colour and index through OnColorSelected to the game
 * controller, and OnDestroy takes that handler off again. Show and Hide share a generation
 * counter, by which a delayed hide can tell that the bar has been shown since.
 */
#include "painting/switch_color_bar_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/animation_clip.h"
#include "engine/ui/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_image.h"
#include "painting/game_controller.h"
#include "painting/mir_color_util.h"
#include "util/timer_schedule.h"

namespace kiln {

void SwitchColorBarController::Awake() {
    // A second call must not add another row of toggles or another handler.
    if (built_) return;
    built_ = true;
    engine::RectTransform* bar = content.get();
    if (!bar) bar = GetComponent<engine::RectTransform>();
    engine::Transform& parent = bar ? bar->transform() : transform();
    engine::ToggleGroup* group = toggleGroup.get();
    // With no group found here either, the toggles are not exclusive and several can be on at
    // once.
    if (!group) group = parent.gameObject().GetComponent<engine::ToggleGroup>();
    const auto& colors = MirColorUtil::SwitchPaletteColors();
    for (int i = 0; i < MirColorUtil::kSwitchPaletteSize; ++i) {
        engine::GameObject* go = switchButtonToggle.Instantiate(&parent);
        if (!go) {
            engine::Log::Error("[SwitchColorBarController] The switch toggle template is missing");
            break;
        }
        go->SetName(std::to_string(i));
        if (engine::Transform* bg = go->transform().Find("Background"))
            if (auto* image = bg->gameObject().GetComponent<engine::UiImage>()) image->color = colors[size_t(i)];
        if (go->transform().parent() != &parent) go->transform().SetParent(&parent, false);
        go->transform().SetLocalScale({1, 1, 1});
        auto* toggle = go->GetComponent<engine::Toggle>();
        if (!toggle) continue;
        if (group) toggle->SetGroup(group);
        // Cleared silently and before the listener is attached, so a template that starts on
        // cannot report a colour nobody picked.
        toggle->SetIsOnWithoutNotify(false);
        const engine::Color colour = colors[size_t(i)];
        toggle->onValueChanged.AddListener([this, i, colour](bool on) {
            // Switching within a group also turns the previous toggle off; that change is dropped
            // here, so one pick raises one event.
            if (on && i >= 0 && i < MirColorUtil::kSwitchPaletteSize) OnColorSelected.Invoke(colour, i);
        });
    }
    // Wide enough for the full palette: 72 toggles of 90 make 6480.
    if (bar) bar->SetSizeDelta({kToggleWidth * float(MirColorUtil::kSwitchPaletteSize), kBarHeight});
    if (GameController* gc = gameController.get()) {
        engine::Ref<GameController> ref(gc);
        handler_ = OnColorSelected.AddListener([ref](const engine::Color& c, int k) {
            if (GameController* g = ref.get()) g->OnSelectSwitchColor(c, k);
        });
    }
}

void SwitchColorBarController::OnDestroy() {
    if (handler_) OnColorSelected.RemoveListener(handler_);
    handler_ = 0;
}

void SwitchColorBarController::Show() {
    ++showGeneration_;  // a hide still under way no longer closes the bar
    if (engine::GameObject* base = baseObject.get()) base->SetActive(true);
    if (engine::Animator* a = _ani.get()) a->Play("Show", -1, 0.0f);
}

void SwitchColorBarController::Hide() {
    if (engine::Animator* a = _ani.get()) a->Play("Hide", -1, 0.0f);
    // Without a clip the delay is 0, and the deactivation still goes through the timer.
    const float length = _aniClip ? _aniClip->length() : 0.0f;
    engine::Ref<engine::GameObject> base = baseObject;
    engine::Ref<SwitchColorBarController> self(this);
    const int generation = showGeneration_;
    TimerSchedule::Schedule(this, length, [base, self, generation] {
        SwitchColorBarController* bar = self.get();
        // A Hide at generation 3 followed by a Show leaves the counter at 4, so the old timer
        // finds a mismatch and the bar stays open.
        if (!bar || bar->showGeneration_ != generation) return;
        if (engine::GameObject* b = base.get()) b->SetActive(false);
    });
}

}  // namespace kiln
