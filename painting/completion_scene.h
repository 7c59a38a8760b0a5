#pragma once
// Joins the completion flow to the painting scene "Main". InstallCompletionFlow registers the
// dialog templates and a scene extension that, every time the scene is built:
//
//   - lays out the top bar's coin counter for CoinManager (icon and number in Coins/CoinInfo,
//     the panel sized to the number) and gives it its flying coins (Canvas/CoinPool);
//   - builds the share panel (Canvas/Share, see share_panel.h), the rendering notes
//     (Canvas/Rendering, Canvas/RenderingFinished), the confetti (Canvas/Confetti), the fader
//     (Canvas/Fader), the painting screen's island button (Canvas/InGame/IslandButton) and the
//     one-time island tutorial prompt (Canvas/IslandTutorial: Bulletin/Confirm, TutorialButton);
//   - connects the interface root (its painting link, widgets and dialog templates), the
//     controller's OK hook and its analytics hooks (TGAEvent), and the reset-camera button to
//     UIController.OnClickResetCameraBtn; and the recorder's report of a written video
//     (CompletionRecording.onCaptureEnd) to GameController.OnCaptureEnd.
//
// Call once per program (or per test) after RegisterMainScene; ClearMainSceneExtensions
// removes it with the others.
namespace kiln {

struct MainSceneObjects;

void InstallCompletionFlow();
// What the extension runs on a freshly built scene.
void BuildCompletionFlow(MainSceneObjects& scene);

}  // namespace kiln
