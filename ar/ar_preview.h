#pragma once
// Joins the AR preview to the painting scene "Main". InstallARPreview registers a scene
// extension that builds, every time the scene loads:
//
//   Canvas/InGame/CameraButtons/AR    the AR button (hidden until SetARBtnStatus shows it)
//   Canvas/InGame/ARMessage/Text      the line that says what the preview waits for
//   HWARController                    the switch between the normal view and the preview
//   AR Session                        inactive outside the preview: ARSession, WorldARController
//     AR Camera                       perspective camera posed by the AR engine; its own orbit
//                                     and zoom rig (AR mode) and pinch; CameraBackground
//   ARPivot                           the placement point (hidden until a placement)
//
// and sets the painting controller's AR hooks (isARMode, refreshARButton). The AR engine is
// the program's choice: none or an unsupported one keeps the button hidden.
#include <memory>

namespace engine::ar {
class AREngine;
}

namespace kiln {

struct MainSceneObjects;

struct ARPreviewSettings {
    std::shared_ptr<engine::ar::AREngine> arEngine;
};

void InstallARPreview(ARPreviewSettings settings);
// What the extension does, for a scene built by hand.
void BuildARPreview(MainSceneObjects& scene, std::shared_ptr<engine::ar::AREngine> arEngine);

}  // namespace kiln
