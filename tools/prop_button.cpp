/*
 * The two setters store a flag and push it straight into whichever graphics are assigned;
 * unassigned ones are skipped. Both write the background's colour, so the one called last decides
 * it.
 */
#include "tools/prop_button.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace kiln {

namespace {

void Scale(engine::Graphic* g, float s) {
    if (g) g->transform().SetLocalScale({s, s, s});
}

}  // namespace

void PropButton::SetPropSelectedState(bool state) {
    selected_ = state;
    if (engine::UiImage* bg = buttonBG.get()) {
        // Unselected, the background shrinks to 0.9 while the icon returns to 1.0, its full size.
        Scale(bg, state ? buttonBGSelectedScale : kUnselectedBGScale);
        bg->color = state ? kSelectedBGColor : engine::Color::white();
    }
    Scale(propIcon.get(), state ? propIconSelectedScale : kUnselectedIconScale);
}

void PropButton::SetPropInteractableState(bool state) {
    interactable_ = state;
    const engine::Color c = state ? kInteractableColor : kNonInteractableColor;
    // The list is built anew on each call, so graphics assigned later are included.
    engine::Graphic* all[] = {buttonBG.get(), propIcon.get(),  propNumBG.get(),       propNumText.get(),
                              costBG.get(),   costSmallCoinLogo.get(), zeroInventoryTag.get()};
    for (engine::Graphic* g : all)
        if (g) g->color = c;
}

}  // namespace kiln
