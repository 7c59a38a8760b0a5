#pragma once
// The first-run tutorial of the painting scene, as far as the painting scene needs it so far:
// the persisted flags (isComplete, isTutorialLevelFinished, isPropertyTutorFinished), the five
// gesture gates, the start-up rule for a player who finished the tutorial level once, and the
// hooks the painting scene calls. The guided steps themselves (title dialog, the five steps,
// skip, level end, victory and tool dialogs) are not built yet: the step checks below do
// nothing; the tutorial model runs in guided mode, and a player sent to any other model is
// counted as past the tutorial level.
#include <string_view>

#include "engine/core/component.h"
#include "input/painting_gesture_target.h"

namespace kiln {

class TutorialManager : public engine::Component, public GestureTutorial {
public:
    static constexpr std::string_view kTutorialLevelFinishedKey = "tutorialLevelFinished";
    static constexpr std::string_view kCompleteKey = "sweepTutorialDisplayed";
    static constexpr std::string_view kPropertyTutorFinishedKey = "isPropertyTutorFinished";

    static inline TutorialManager* instace = nullptr;

    // The gesture gates (read through EnableZoom() ... EnableMove()).
    bool enableZoom = true;
    bool enableTap = true;
    bool enableRotate = true;
    bool enableSweep = true;
    bool enableMove = true;

    // Preference accessors: a key reads true when its stored value is above 0; setters save
    // the store at once.
    static bool isComplete();
    static void SetIsComplete(bool value);
    static bool isTutorialLevelFinished();
    static void SetIsTutorialLevelFinished(bool value);
    static bool isPropertyTutorFinished();
    static void SetIsPropertyTutorFinished(bool value);

    void Awake() override;
    // A player who finished the tutorial level: isComplete true, every gate open.
    void Start() override;
    void OnDestroy() override;

    // Hooks of the painting scene (the guided steps are not built yet).
    void CheckIfTapFinished() {}
    void CheckIfSweepFinished() {}
    void ShowPropertyTutorDlg() {}

    // GestureTutorial
    bool EnableTap() const override { return enableTap; }
    bool EnableSweep() const override { return enableSweep; }
    bool EnableRotate() const override { return enableRotate; }
    bool EnableMove() const override { return enableMove; }
    bool EnableZoom() const override { return enableZoom; }
    bool IsComplete() const override { return isComplete(); }
    void FinishZoomTutotial() override {}
    void CheckIfRotateFinished() override {}
    void FinishMoveTutotial() override {}

private:
    void OpenAllGates();
};

}  // namespace kiln
