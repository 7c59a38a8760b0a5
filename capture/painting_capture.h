#pragma once
// Joins the capture subsystem to the painting scene "Main". InstallPaintingCapture registers a
// scene extension that, every time the scene is built:
//
//   - puts CaptureStillImage on the rig's "Capture Camera" (the still camera; it draws the
//     model's layer only) and MainCameraCapture (disabled) on the main camera;
//   - builds the video recorder's assistant camera and end card (VideoRecorderController) and
//     puts VideoCaptureManager, CaptureController and BatchCaptureTool on the controller's
//     object;
//   - builds the screenshot frame ("CaptureFrameCanvas": BackgroundImg/FrameImage with
//     CaptureRawImage, WaterMark, Save, Share and Close) and the camera flash ("CaptureFlash");
//   - plugs the thumbnail into the progress save, the capture set-up and the batch tool into the
//     controller's hooks, and fills CompletionRecording (the completion rendering's calls) and
//     SharePanelCalls (the share panel's buttons).
//
// Call once per program (or per test) after RegisterMainScene; ClearMainSceneExtensions
// removes it with the others.
namespace kiln {

void InstallPaintingCapture();

}  // namespace kiln
