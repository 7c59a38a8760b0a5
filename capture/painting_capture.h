#pragma once
// The capture subsystem's part of the painting scene "Main". BuildPaintingCapture, run on a
// freshly built scene when the game is put together with its capture:
//
//   - puts CaptureStillImage on the rig's "Capture Camera" (the still camera; it draws the
//     model's layer only) and MainCameraCapture (disabled) on the main camera;
//   - builds the video recorder's assistant camera and end card (VideoRecorderController) and
//     puts VideoCaptureManager, CaptureController and BatchCaptureTool on the controller's
//     object;
//   - builds the screenshot frame ("CaptureFrameCanvas": BackgroundImg/FrameImage with
//     CaptureRawImage, WaterMark, Save, Share, PhotoApp and Close) and the camera flash
//     ("CaptureFlash");
//   - gives the painting controller its capture, recorder and share services.
namespace kiln {

struct MainSceneObjects;

void BuildPaintingCapture(MainSceneObjects& scene);

}  // namespace kiln
