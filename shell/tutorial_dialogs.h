#pragma once
// The tutorial's dialogs and overlay: the title dialog (its close button starts the first
// step), the victory box with its starter pack (60 coins and one bomb, bucket and hint), the
// tool introduction, and the guides, message panel, hint bubble, skip button, mask and fade
// drawn over the painting scene.
//
//   TutorialCanvas/Guides/<0..4>, TutorialCanvas/Guides/4/Go, TutorialCanvas/Skip,
//   TutorialCanvas/Message (Title, Info), TutorialCanvas/Mask, TutorialCanvas/Fade
//   TutorialTitleDialog/Panel/Close, TutorialVictoryDlg (a tap anywhere), TutorialPropDlg/Panel/Close
#include <array>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace kiln {

class TutorialManager;

class TutorialTitleDialog : public engine::Component {
public:
    void OnCloseBtnClick();

private:
    engine::Routine CloseRoutine();
    bool closing_ = false;
};

class TutorialVictoryDlg : public engine::Component {
public:
    static constexpr int kCoins = 60;
    engine::Ref<engine::Text> title, description, clickText;
    engine::Ref<engine::GameObject> box, sparkle1, sparkle2, itemPanel, dim;
    std::array<engine::Ref<engine::GameObject>, 4> items;  // coins, bomb, hint, bucket
    bool animating = true;
    int taps = 0;

    void Start() override;
    void OnClick();

private:
    engine::Routine AppearRoutine();
    engine::Routine OpenRoutine();
    engine::Routine FlyRoutine();
    engine::Routine LeaveRoutine();
};

class TutorialPropDlg : public engine::Component {
public:
    void OnCloseBtnClick();
};

// The dialog templates' paths.
inline constexpr const char* kTutorialTitleDialogPath = "Tutorial/TutorialTitleDialog";
inline constexpr const char* kTutorialVictoryDlgPath = "Tutorial/TutorialVictoryDlg";
inline constexpr const char* kTutorialPropDlgPath = "Tutorial/TutorialPropDlg";
inline constexpr const char* kTutorialTipPath = "Tutorial/Tip";

// Registers the dialog and hint-bubble templates.
void RegisterTutorialTemplates();
// Builds the overlay canvas into the active scene and wires it to the manager.
void BuildTutorialOverlay(TutorialManager& manager);

}  // namespace kiln
