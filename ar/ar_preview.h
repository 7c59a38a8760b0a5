#pragma once
// The AR preview's part of the painting scene "Main" (InstallGame builds it when the program
// names an AR engine):
//
//   Canvas/InGame/CameraButtons/AR    the AR button (hidden until SetARBtnStatus shows it)
//   Canvas/InGame/ARMessage/Text      the line that says what the preview waits for
//   HWARController                    the switch between the normal view and the preview
//   AR Session                        inactive outside the preview: ARSession, WorldARController
//     AR Camera                       perspective camera posed by the AR engine; its own orbit
//                                     and zoom rig (AR mode) and pinch; CameraBackground
//   ARPivot                           the placement point (hidden until a placement)
//
// and hands the painting controller its AR service (IsARMode, RefreshARButton). The AR engine
// is the program's choice: an unsupported one keeps the button hidden.
#include <memory>

namespace engine::ar {
class AREngine;
}

namespace kiln {

struct MainSceneObjects;

void BuildARPreview(MainSceneObjects& scene, std::shared_ptr<engine::ar::AREngine> arEngine);

}  // namespace kiln
