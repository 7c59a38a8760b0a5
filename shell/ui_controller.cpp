#include "shell/ui_controller.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "shell/res_mgr.h"

namespace kiln {

void UIController::Awake() { engine::RegisterSingleton(this, Instance); }

void UIController::SetIsMinZoom(bool value) {
    if (value == isMinZoom_ && zoomPictureSet_) return;
    isMinZoom_ = value;
    zoomPictureSet_ = true;
    if (engine::UiImage* image = resetBtnImage.get(); image && ResMgr::Instance) {
        auto sprite = value ? ResMgr::Instance->zoomInSprite : ResMgr::Instance->zoomOutSprite;
        if (sprite) image->sprite = sprite;
    }
}

void UIController::SetBackAndOkBtnActiveState(bool state) {
    if (engine::GameObject* b = backBtn.get()) b->SetActive(state);
    if (engine::GameObject* o = okBtn.get()) o->SetActive(state);
}

void UIController::DisplayTotalVoxelNum(int total) {
    if (engine::Text* t = totalVoxelNumText.get()) t->text = std::to_string(total);
}

}  // namespace kiln
