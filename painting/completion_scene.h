#pragma once
// The completion flow's part of the painting scene "Main". BuildCompletionFlow, run on a
// freshly built scene when the game is put together with its completion flow:
//
//   - lays out the top bar's coin counter for CoinManager (icon and number in Coins/CoinInfo,
//     the panel sized to the number) and gives it its flying coins (Canvas/CoinPool);
//   - builds the share panel (Canvas/Share, see share_panel.h), the rendering notes
//     (Canvas/Rendering, Canvas/RenderingFinished), the confetti (Canvas/Confetti), the fader
//     (Canvas/Fader), the painting screen's island button (Canvas/InGame/IslandButton) and the
//     one-time island tutorial prompt (Canvas/IslandTutorial: Bulletin/Confirm, TutorialButton);
//   - connects the interface root (its painting link, widgets and dialog templates), the OK
//     button to GameController.OnOK, the reset-camera button to
//     UIController.OnClickResetCameraBtn, and the share panel's capture buttons to the
//     controller's share service (hidden when there is none).
namespace kiln {

struct MainSceneObjects;

void BuildCompletionFlow(MainSceneObjects& scene);

}  // namespace kiln
