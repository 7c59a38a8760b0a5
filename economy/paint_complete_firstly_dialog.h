#pragma once
// The dialog of a model's first completion: three stars, the best combo of this visit and
// the coin reward N, which doubles by itself: the take button is hidden, after 4.5 s the
// doubling badge shows, 0.7 s later the count runs from N to 2N (0.5 s) and the button takes
// the doubled look; 0.6 s after that the button shows. Taking flies the coins to the counter
// (credited as they land); a second after the last one the dialog closes. The close button
// closes at once and pays nothing.
#include <cstdint>

#include "economy/economy_dialog.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace kiln {

class NumberIncrease;
class PaintCompleteStarArea;

class PaintCompleteFirstlyDialog : public EconomyDialog {
public:
    // Inputs, set by the opener right after it creates the dialog.
    int32_t totalRewardCoinNum = 0;
    int32_t maxComboNum = 0;  // the best combo of this visit

    engine::Ref<engine::Text> getRewardText;
    engine::Ref<engine::Text> maxComboNumText;
    engine::Ref<engine::UiImage> coinIconImage;
    engine::Ref<engine::Text> coinCountText;
    engine::Ref<NumberIncrease> coinCountUp;  // on coinCountText
    engine::Ref<engine::GameObject> doubleLogo;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> getDoubleButton;  // always hidden
    engine::Ref<engine::Button> getImmediatelyButton;
    engine::Ref<engine::Animator> contentAnim;  // int "StarNum", trigger "Close"
    engine::Ref<PaintCompleteStarArea> starArea;
    bool rewardVideoWatchedState = false;
    int32_t rewardCoinMultiple = 2;

    void Start() override;
    void GetImmediatelyButtonClick();
    void CloseImmediately();
    void ReceiveStar();
    // The coins the take button pays now.
    int32_t PayableCoins() const { return rewardVideoWatchedState ? totalRewardCoinNum * rewardCoinMultiple : totalRewardCoinNum; }

private:
    engine::Routine DoubleRewardRoutine();
    engine::Routine ReceiveStarAfter(float seconds);
    engine::Routine FlyCompletedRoutine();
    void FlyCompleted();
    bool paid_ = false;
};

}  // namespace kiln
