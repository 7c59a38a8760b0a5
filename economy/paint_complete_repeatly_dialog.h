#pragma once
// The short dialog of a repeated completion: the best combo so far and this visit's, for about
// 6.8 s (4.5 s, 2 s, then the closing animation's 0.3 s). It grants nothing.
#include <cstdint>

#include "economy/economy_dialog.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class GameObject;
class Text;
}  // namespace engine

namespace kiln {

class PaintCompleteRepeatlyDialog : public EconomyDialog {
public:
    // Inputs.
    int32_t historyMaxComboNum = 0;
    int32_t thisMaxComboNum = 0;

    engine::Ref<engine::Text> thisMaxComboNumText;
    engine::Ref<engine::Text> historyMaxComboNumText;
    engine::Ref<engine::GameObject> bestComboLogo;  // shown when this visit beat the best
    engine::Ref<engine::Animator> contentAnim;      // trigger "Close"
    float thisIncreaseDuration = 0;
    float historyIncreaseDuration = 0;

    void Start() override;

private:
    engine::Routine CloseRoutine();
};

}  // namespace kiln
