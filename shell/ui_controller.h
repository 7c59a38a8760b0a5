#pragma once
// The painting scene's interface root, as far as the painting scene needs it so far: the
// widgets other parts of the scene show, hide and fill, the next-colour hint template, the
// zoom toggle of the reset-camera button and the total-voxel label. The dialogs and their
// delayed loader, the island buttons, the rating prompt and the promotion link join with the
// painting-interface work.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"

namespace engine {
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace kiln {

class UIController : public engine::Component {
public:
    static inline UIController* Instance = nullptr;

    bool isShowDialog = false;

    // Widgets (set by the scene).
    engine::Ref<engine::GameObject> arBtn;
    engine::Ref<engine::GameObject> backBtn;
    engine::Ref<engine::GameObject> okBtn;
    engine::Ref<engine::GameObject> topBar;
    engine::Ref<engine::GameObject> resetCameraBtn;
    engine::Ref<engine::UiImage> resetBtnImage;
    engine::Ref<engine::GameObject> shareRedPacket;  // the promotion link button
    engine::Ref<engine::GameObject> totalVoxelNumPanel;
    engine::Ref<engine::Text> totalVoxelNumText;
    // The next-colour hint shown when a colour is finished.
    engine::Template nextColorHintTemplate;

    void Awake() override;

    // Zoom toggle: true shows the zoom-in picture on the reset-camera button, false the
    // zoom-out one (ResMgr). Set every physics step by the painting scene.
    bool isMinZoom() const { return isMinZoom_; }
    void SetIsMinZoom(bool value);

    void SetBackAndOkBtnActiveState(bool state);
    void DisplayTotalVoxelNum(int total);

private:
    bool isMinZoom_ = false;
    bool zoomPictureSet_ = false;
};

}  // namespace kiln
