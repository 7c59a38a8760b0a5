/*
 * Connects combo counting to the scene: paint actions and frames go to the ComboCounter base
 * together with engine time, and the results become panel visibility, bar fill, glow, shake, sound
 * and analytics events. The counting state lives in the base, so the UI code here runs after the
 * base call and reads what it left behind. Loading rebuilds the level table before applying a
 * saved file, and saving writes that table back. An unset scene reference skips only its own
 * effect.
 */
#include "tools/combo_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "painting/game_controller.h"
#include "painting/paint_data_io.h"
#include "shell/sounds_manager.h"
#include "tools/combo_files.h"
#include "host/tga_event.h"

namespace kiln {

void ComboController::Awake() { engine::RegisterSingleton(this, Instance); }

void ComboController::OnDestroy() {
    // Cleared only while it still points here, so an old controller destroyed after a new one has
    // registered does not erase the new one.
    if (Instance == this) Instance = nullptr;
}

// An empty result also covers an empty folder or model name; loading, saving and deleting all take
// it as a sign to leave files alone.
std::string ComboController::CurrentComboFilePath() {
    const GameController* gc = GameController::instance;
    if (!gc || gc->currentFilename.empty()) return "";
    return ComboFiles::ComboFilePath(PaintDataIO::PadFolder(), PaintDataIO::ModelName(gc->currentFilename));
}

bool ComboController::CurrentIs2DMode() {
    const GameController* gc = GameController::instance;
    return gc && gc->is2DMode;
}

// The base method is not virtual, so a call through a ComboCounter pointer or reference would
// reset the numbers but leave the bar and glow as they are.
void ComboController::InitComboNumber() {
    ComboCounter::InitComboNumber();
    if (engine::UiImage* bar = countDownProgressBar.get()) bar->gameObject().SetActive(false);
    if (engine::UiImage* fade = comboFadeImage.get()) fade->gameObject().SetActive(false);
}

void ComboController::InitCountDownProgressBarBaseSpeed() {
    // With a longest window of 2 s the speed is 0.5 per second; a window of zero or less gives 0
    // instead of a division by it.
    countDownProgressBarBaseSpeed = maxComboIntervalThreshold > 0 ? 1.0f / maxComboIntervalThreshold : 0.0f;
}

void ComboController::RefreshCurrentComboNum() {
    const Step step = ComboCounter::RefreshCurrentComboNum(engine::Time::time());
    // False for the first step of a combo and for an action that came too late, so neither touches
    // the panel. The panel is activated before its Animator gets the trigger.
    if (step.shake) {
        SetCurrentComboPanelState(true);
        ShowCount();
        if (engine::GameObject* panel = currentComboPanel.get())
            if (auto* animator = panel->GetComponent<engine::Animator>()) animator->SetTrigger(kShakeTrigger);
    }
    // Position 0 is a real level and -1 means none. The value indexes allComboLevelList directly,
    // so the list must not change between the count and this lookup.
    if (step.levelReached >= 0) {
        const ComboLevel& level = allComboLevelList[size_t(step.levelReached)];
        TGAEvent::TrackComboEvent(level.comboLevelTitle, CurrentIs2DMode());
        TGAEvent::AddUserProperty(level.comboLevelTitle, 1);
        if (SoundsManager* s = SoundsManager::Instance) SoundsManager::PlayAudioSource(s->comboTitleSFX);
    }
}

void ComboController::ShowCount() {
    if (engine::Text* t = comboNumText.get()) t->text = "x" + std::to_string(currentComboNum);
    if (engine::UiImage* bar = countDownProgressBar.get()) {
        bar->gameObject().SetActive(true);
        bar->fillAmount = 1.0f;
    }
    // Set on both sides of the limit: with a base of 20, a count of 19 turns the glow off and 20
    // turns it on.
    if (engine::UiImage* fade = comboFadeImage.get()) fade->gameObject().SetActive(currentComboNum >= baseComboNum);
}

void ComboController::SetCurrentComboPanelState(bool state) {
    if (engine::GameObject* panel = currentComboPanel.get(); panel && panel->activeSelf() != state) panel->SetActive(state);
}

void ComboController::SetCountDownBarState(bool state) {
    if (engine::UiImage* bar = countDownProgressBar.get(); bar && bar->gameObject().activeSelf() != state)
        bar->gameObject().SetActive(state);
}

void ComboController::Update() {
    // True only in the frame the window runs out, so the hiding happens once per combo and not in
    // every idle frame.
    if (ComboCounter::Update(engine::Time::deltaTime())) {
        if (engine::UiImage* bar = countDownProgressBar.get()) bar->gameObject().SetActive(false);
        if (engine::UiImage* fade = comboFadeImage.get()) fade->gameObject().SetActive(false);
        SetCurrentComboPanelState(false);
        return;
    }
    if (!comboTimerEnable) return;
    // Measured against the current, shortened window: 0.6 s left of 1.5 s fills 0.4 of the bar.
    if (engine::UiImage* bar = countDownProgressBar.get())
        bar->fillAmount = currentComboIntervalThreshold > 0 ? std::clamp(comboTimer / currentComboIntervalThreshold, 0.0f, 1.0f) : 0.0f;
    // Alpha swings between 0 and 0.7, one cycle in about 0.79 s (2π / 8).
    if (engine::UiImage* fade = comboFadeImage.get(); fade && fade->gameObject().activeSelf())
        fade->color.a = 0.35f + 0.35f * std::sin(engine::Time::time() * 8.0f);
}

void ComboController::LoadComboData(int sourceType) {
    // Must come before the read: the file only fills in counts of levels already in the table, and
    // without a readable file these zeros are the result.
    ResetLevels(CurrentIs2DMode());
    if (sourceType != 1) return;
    const std::string path = CurrentComboFilePath();
    if (!path.empty()) ComboFiles::Read(path, maxComboNum, allComboLevelList);
}

void ComboController::SaveComboData() {
    const std::string path = CurrentComboFilePath();
    if (path.empty()) return;
    ComboFiles::Write(path, maxComboNum, allComboLevelList);
    TGAEvent::SetUserProperty("best_combo", maxComboNum);
    const bool picture = CurrentIs2DMode();
    // The returned best can exceed this model's: with 120 stored and 45 here, "best_combo" reports
    // 45 and the mode's property 120.
    const int32_t best = ComboFiles::RaiseBestCombo(picture, maxComboNum);
    TGAEvent::SetUserProperty(picture ? "best_combo_2D" : "best_combo_3D", best);
}

void ComboController::DeleteComboData() {
    const std::string path = CurrentComboFilePath();
    if (!path.empty()) ComboFiles::Delete(path);
}

}  // namespace kiln
