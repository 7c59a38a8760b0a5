#pragma once
// Builds the island scene ("Island") by code: the camera rig, the islands' parent, the model
// side (IslandController), the scene flow (IslandSceneController), the gestures
// (FingerGestureController), the video recorder and the interface (IslandUIController).
//
// Interface paths a player (and a test) presses:
//   Canvas/TopBar/Back, Canvas/TopBar/Share
//   Canvas/Thumbnails/Island0, Canvas/Thumbnails/Island1 (each with its "New" badge)
//   Canvas/BottomBar/Add, Canvas/BottomBar/Reset
//   Canvas/CandidatePanel/OperationArea/List/Content/<model name> | PaintMoreToggle,
//     Canvas/CandidatePanel/OperationArea/Close
//   Canvas/ModelPanel/Creating|Editing/{Rotate,ZoomIn,ZoomOut,Cancel,Place},
//     Canvas/ModelPanel/Selected/{Move,Delete,Close}
//   Canvas/CapturePanel/{CaptureArea,Exit}, Canvas/CaptureEndPanel/{Save,Share,Abandon}
//   Canvas/AddCoin, Canvas/FpsText (test mode only)
namespace kiln {

class FingerGestureController;
class IslandController;
class IslandSceneController;
class IslandUIController;

struct IslandSceneObjects {
    IslandController* controller = nullptr;
    IslandSceneController* scene = nullptr;
    FingerGestureController* fingers = nullptr;
    IslandUIController* ui = nullptr;
};

// The island templates "Island/Island0" and "Island/Island1" and the cell templates.
void RegisterIslandSceneTemplates();
IslandSceneObjects BuildIslandScene(bool capture = true);

}  // namespace kiln
