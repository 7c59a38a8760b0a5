#pragma once
// The painting scene's combo (one per scene, ComboController::Instance): every paint action
// that follows the previous one within a shrinking window raises the count (the counting is
// ComboCounter's); this component runs the window down every frame, shows the count on the
// combo panel and shakes it, reports the levels reached, and keeps the model's ".cob" file.
//
//   currentComboPanel      shown from the second step of a combo, hidden when the window
//                          runs out (and by the completion); its Animator has the trigger
//                          "Shake", fired on every step from the second on
//   comboNumText           the count
//   countDownProgressBar   a horizontally filled image: the time left in the window
//   comboFadeImage         a glow that fades in and out once the count reaches baseComboNum
//
// Which model, mode and folder the files belong to comes from the painting controller
// (GameController::instance): N.cob in the ".pad" folder, N the model file's name.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "tools/combo_level.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace kiln {

class ComboController : public engine::Component, public ComboCounter {
public:
    static inline ComboController* Instance = nullptr;
    static constexpr const char* kShakeTrigger = "Shake";

    engine::Ref<engine::GameObject> currentComboPanel;
    engine::Ref<engine::Text> comboNumText;
    engine::Ref<engine::UiImage> countDownProgressBar;
    engine::Ref<engine::UiImage> comboFadeImage;
    // Fill lost per second by a full window (1 / the longest window).
    float countDownProgressBarBaseSpeed = 0.5f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Window off, combo 0, window = max, best since opening 0, last action at -2 s; the
    // count-down bar hidden.
    void InitComboNumber();
    void InitCountDownProgressBarBaseSpeed();
    // One paint action now.
    void RefreshCurrentComboNum();
    void SetCurrentComboPanelState(bool state);
    // Shows or hides the count-down bar (hidden while the completion is rendered).
    void SetCountDownBarState(bool state);

    // sourceType 1 (continuing saved progress) reads the model's ".cob" file when it exists;
    // any other starts from a new table (best combo 0).
    void LoadComboData(int sourceType);
    // Writes the ".cob" file; reports "best_combo"; raises the mode's best combo ever
    // ("2DMaxComboNum" / "3DMaxComboNum") and reports it as "best_combo_2D" / "best_combo_3D".
    void SaveComboData();
    void DeleteComboData();

    int GetMaxComboNumber() const { return maxComboNum; }
    int GetLocalMaxComboNumber() const { return localMaxComboNum; }

    // The open model's ".cob" path ("" without a model) and its mode.
    static std::string CurrentComboFilePath();
    static bool CurrentIs2DMode();

private:
    void ShowCount();
};

}  // namespace kiln
