#pragma once
// The first-run tutorial of the painting scene (TutorialManager::instace). On the tutorial
// model it walks the player through five gestures in order - zoom, tap-painting colour 1,
// rotating the model, drag-painting colour 2, panning - each step opening only its own gesture
// gate, with a message panel and a hint bubble; then the player paints on freely (or skips,
// which paints the rest), the level end shows the victory box with its starter pack, and the
// game moves on to "Attendance". A player who finished the tutorial level once gets every gate
// open and nothing else.
//
// The persisted flags (integers; true when above 0; each setter saves at once):
//   "tutorialLevelFinished"   isTutorialLevelFinished: decides at every start of "Home"
//   "sweepTutorialDisplayed"  isComplete: the guided steps are over
//   "isPropertyTutorFinished" isPropertyTutorFinished: the tool introduction was shown
//
// What it needs of the painting scene comes through a TutorialSceneLink.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "input/painting_gesture_target.h"
#include "shell/tutorial_scene_link.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace kiln {

class TutorialManager : public engine::Component, public GestureTutorial {
public:
    static constexpr std::string_view kTutorialLevelFinishedKey = "tutorialLevelFinished";
    static constexpr std::string_view kCompleteKey = "sweepTutorialDisplayed";
    static constexpr std::string_view kPropertyTutorFinishedKey = "isPropertyTutorFinished";
    // The tutorial model's progress files in ".pad".
    static constexpr std::array<std::string_view, 4> kProgressFiles = {"tutorial.dat", "tutorial.cob", "tutorial.num",
                                                                       "tutorial.psc"};
    // The guides by index: 0 rotate, 1 pan, 2 zoom, 3 tap and drag-painting, 4 the final panel.
    enum Guide { kRotateGuide = 0, kPanGuide = 1, kZoomGuide = 2, kTapGuide = 3, kFinalGuide = 4 };
    static constexpr float kZoomThreshold = 55.0f;

    static inline TutorialManager* instace = nullptr;
    // The title dialog closed (TutorialTitleDialog sends it).
    static inline std::function<void()> onCloseTutorialDialog;

    // ---- gesture gates ----
    bool enableZoom = true;
    bool enableTap = true;
    bool enableRotate = true;
    bool enableSweep = true;
    bool enableMove = true;
    // ---- step latches ----
    bool isZoomFinished = false, isTapFinished = false, isRotateFinished = false, isSweepFinished = false;
    bool starSweep = false;
    bool isSkip = false;

    // ---- the overlay (set by the scene) ----
    std::array<engine::Ref<engine::GameObject>, 5> TutorailUI;
    engine::Ref<engine::GameObject> SkipUI;
    engine::Ref<engine::GameObject> MessageUI;
    engine::Ref<engine::Text> messageTitleText;
    engine::Ref<engine::Text> messageInfoText;
    engine::Ref<engine::GameObject> mask;
    engine::Ref<engine::GameObject> FadeAnimation;
    float fadeTime = 1.0f;  // the length of the fade clip
    engine::Ref<engine::Animator> tapAndSweepAnimtor;
    engine::Template hintBubbleTemplate;  // a child text "Message"
    engine::Ref<engine::GameObject> tipParent;
    engine::Template victoryDialogTemplate;
    engine::Template propDialogTemplate;
    float deleyTime = 0.6f;
    float aphla = 1.0f;
    // The painting scene side.
    std::unique_ptr<TutorialSceneLink> link;

    static bool isComplete();
    static void SetIsComplete(bool value);
    static bool isTutorialLevelFinished();
    static void SetIsTutorialLevelFinished(bool value);
    static bool isPropertyTutorFinished();
    static void SetIsPropertyTutorFinished(bool value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Called by the painting scene.
    void CheckIfTapFinished();
    void CheckIfSweepFinished();
    void FinishTutorialLevel();
    void ShowPropertyTutorDlg();
    // Buttons.
    void OnClickGo();
    void OnClickSkipBtn();
    // The title dialog closed: the first step begins.
    void OnTitleClosed();

    // GestureTutorial
    bool EnableTap() const override { return enableTap; }
    bool EnableSweep() const override { return enableSweep; }
    bool EnableRotate() const override { return enableRotate; }
    bool EnableMove() const override { return enableMove; }
    bool EnableZoom() const override { return enableZoom; }
    bool IsComplete() const override { return isComplete(); }
    void FinishZoomTutotial() override;
    void CheckIfRotateFinished() override;
    void FinishMoveTutotial() override;

    // The hint bubble's text now ("" when none is shown).
    std::string TipText() const;

private:
    void OpenAllGates();
    void OpenOnly(bool zoom, bool tap, bool rotate, bool sweep, bool move);
    void Message(std::string_view titleKey, std::string_view infoKey);
    void Tip(const std::string& text);
    void HideTip();
    void Fade(int guide);
    void SetGuide(int guide, bool active, float opacity = 1.0f);
    void Step(const std::string& code);
    void After(float seconds, std::function<void()> task);
    engine::Routine AfterRoutine(float seconds, std::function<void()> task);
    engine::Routine FadeRoutine(engine::Ref<engine::GameObject> guide);
    engine::Routine MessageFadeRoutine();
    engine::Routine GoRoutine();
    bool Is2D() const { return link && link->Is2DMode(); }

    engine::Ref<engine::GameObject> tip_;
};

}  // namespace kiln
