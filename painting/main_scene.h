#pragma once
// The painting scene "Main": its objects, its interface for a 1080 x 1920 portrait design
// canvas, and the templates it instantiates (voxel, colour toggle, next-colour hint, switch
// toggle, the four particle effects, the picture's cells and cubes).
//
//   Main Camera, FingerGestures, GestureManager, Capture Camera, UI Particle Camera
//                                 the camera rig and gesture routing (input/)
//   GameController                GameController, GameController2D
//   Plane                         the ground plane (a soft white square, 10 x 10 units)
//   Light3D, Light2D              the two lighting set-ups (the voxel shaders are unlit; the
//                                 objects mark which set-up is in use)
//   Poolers/Tap, Drag, LongPress, Hint   the particle pools
//   AchievementManager, CoinManager, TutorialManager, SoundsManager, ResMgr
//   Canvas                        UIController; the interface:
//     InGame/TopBar/Back, InGame/TopBar/Coins, InGame/TopBar/OK
//     InGame/CameraButtons/ResetCamera, InGame/CameraButtons/Flip
//     InGame/RestColorPanel (Indicator, Label)
//     InGame/SwitchColorButton/Icon
//     InGame/SwitchColorPanel/Toggle, InGame/SwitchColorPanel/Viewport/Content/<0..71>
//     InGame/PaletteBar/Viewport/Content/<colour index>     the palette toggles
//     LoadFailed                   shown when the model cannot be opened
//
// The subsystems above the painting scene (tools, completion, capture) add their objects to
// what BuildMainScene returns; InstallGame (game/) registers the scene with them.
#include <functional>
#include <memory>

#include "input/painting_camera_rig.h"
#include "painting/voxel_materials.h"

namespace engine {
class GameObject;
class Canvas;
class RectTransform;
}  // namespace engine

namespace kiln {

class GameController;
class UIController;

namespace MainSceneTemplates {
inline constexpr const char* kVoxel = "Painting/Voxel";
inline constexpr const char* kColorToggle = "Painting/ColorToggle";
inline constexpr const char* kNextColorHint = "Painting/NextColorHint";
inline constexpr const char* kSwitchColorToggle = "Painting/SwitchColorToggle";
inline constexpr const char* kTapEffect = "Painting/Effects/Tap";
inline constexpr const char* kDragEffect = "Painting/Effects/Drag";
inline constexpr const char* kLongPressEffect = "Painting/Effects/LongPress";
inline constexpr const char* kHintEffect = "Painting/Effects/Hint";
}  // namespace MainSceneTemplates

struct MainSceneObjects {
    PaintingCameraRig rig;
    GameController* gameController = nullptr;
    UIController* ui = nullptr;
    engine::GameObject* canvas = nullptr;
    engine::GameObject* inGameGroup = nullptr;
    engine::GameObject* topBar = nullptr;
    engine::RectTransform* paletteContent = nullptr;
    engine::GameObject* switchColorPanel = nullptr;
    VoxelMaterials materials;
};

// Registers the scene's templates (once per runtime).
void RegisterMainSceneTemplates();
// Builds the painting scene's own objects into the active scene (the first part of what
// loading "Main" runs).
MainSceneObjects BuildMainScene();

}  // namespace kiln
