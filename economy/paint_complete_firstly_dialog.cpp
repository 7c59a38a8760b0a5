/*
 * Runs the first-completion dialog on timed coroutines. Start fills the labels, wires the buttons
 * and launches two routines side by side, one crediting the stars and one doubling the reward. The
 * take button stays hidden until the doubling is over, so a tap on it pays the doubled amount.
 * Taking leads through the coin flight to FlyCompleted and on to CloseAndFinish, while the close
 * button goes there directly; paid_ keeps the two ways out exclusive.
 */
#include "economy/paint_complete_firstly_dialog.h"

#include <string>

#include "economy/coin_manager.h"
#include "economy/number_increase.h"
#include "economy/cross_scene_data_manager.h"
#include "economy/economy_art.h"
#include "economy/paint_complete_star_area.h"
#include "engine/core/game_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "host/tga_event.h"

namespace kiln {

namespace {

void PlaceAt(engine::Component* c, engine::Vector2 p) {
    if (!c) return;
    if (auto* rt = c->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(p);
}

}  // namespace

void PaintCompleteFirstlyDialog::Start() {
    // Stars.
    if (PaintCompleteStarArea* stars = starArea.get()) stars->SetStarNum(3);
    if (engine::Animator* a = contentAnim.get()) a->SetInteger("StarNum", 3);
    // The stars are credited at 5 s, shortly before the take button comes back at about 5.8 s (4.5
    // + 0.7 + 0.6).
    StartCoroutine(ReceiveStarAfter(5.0f));
    // The layout without the double button.
    if (engine::Button* b = getDoubleButton.get()) b->gameObject().SetActive(false);
    PlaceAt(coinIconImage.get(), {-85, 0});
    PlaceAt(coinCountText.get(), {100, -19});
    PlaceAt(getImmediatelyButton.get(), {0, -282});
    PlaceAt(getRewardText.get(), {0, 219});
    // The best combo shown; no reward video watched yet.
    rewardVideoWatchedState = false;
    if (engine::Text* t = maxComboNumText.get()) t->text = std::to_string(maxComboNum);
    if (engine::Text* t = coinCountText.get()) t->text = std::to_string(totalRewardCoinNum);
    // The buttons.
    engine::Ref<PaintCompleteFirstlyDialog> self(this);
    // The listeners hold a Ref and not a plain pointer, and do nothing once the dialog can no
    // longer be reached through it.
    if (engine::Button* b = closeButton.get())
        b->onClick.AddListener([self] {
            if (PaintCompleteFirstlyDialog* d = self.get()) d->CloseImmediately();
        });
    if (engine::Button* b = getImmediatelyButton.get())
        b->onClick.AddListener([self] {
            if (PaintCompleteFirstlyDialog* d = self.get()) d->GetImmediatelyButtonClick();
        });
    // The reward doubles by itself.
    rewardCoinMultiple = 2;
    // Started last because it hides the take button and relies on the state reset above: until the
    // routine sets rewardVideoWatchedState, PayableCoins gives the single amount.
    StartCoroutine(DoubleRewardRoutine());
}

engine::Routine PaintCompleteFirstlyDialog::ReceiveStarAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    ReceiveStar();
}

void PaintCompleteFirstlyDialog::ReceiveStar() {
    if (CoinManager* coins = CoinManager::Instance) coins->GetStar(3);
}

engine::Routine PaintCompleteFirstlyDialog::DoubleRewardRoutine() {
    if (engine::Button* b = getImmediatelyButton.get()) b->gameObject().SetActive(false);
    co_await engine::WaitForSeconds(4.5f);
    if (engine::GameObject* logo = doubleLogo.get()) logo->SetActive(true);
    co_await engine::WaitForSeconds(0.7f);
    if (engine::Button* b = getImmediatelyButton.get())
        if (auto* image = b->GetComponent<engine::UiImage>()) {
            image->sprite = EconomyArt::Load("CoinSystem/GetDoubleButtonBG");
            image->type = engine::UiImage::Type::Sliced;
        }
    // For N = 100 the speed is 200 coins per second and the duration 100 / 200 = 0.5 s; every
    // positive N gives the same 0.5 s. N = 0 gives speed 0, and the test avoids dividing by it:
    // the duration is then 0 and the count ends at once.
    const int n = totalRewardCoinNum;
    const float speed = float(2 * n - n) * 2.0f;
    if (NumberIncrease* count = coinCountUp.get())
        count->NumberIncreaseOverTime(n, 2 * n, speed > 0 ? float(n) / speed : 0.0f, 0.25f, nullptr);
    else if (engine::Text* t = coinCountText.get()) t->text = std::to_string(2 * n);
    // Slightly longer than the 0.5 s count, so the final number stands before the button appears.
    co_await engine::WaitForSeconds(0.6f);
    // Set before the button is shown: from here PayableCoins returns twice the reward, 200 for N =
    // 100, matching the label.
    rewardVideoWatchedState = true;
    if (engine::Button* b = getImmediatelyButton.get()) b->gameObject().SetActive(true);
}

void PaintCompleteFirstlyDialog::GetImmediatelyButtonClick() {
    if (paid_) return;
    // Set before anything is paid, so a second tap cannot pay again and CloseImmediately cannot
    // remove the dialog while the coins are in flight.
    paid_ = true;
    for (engine::Button* b : {closeButton.get(), getImmediatelyButton.get(), getDoubleButton.get()})
        if (b) b->SetInteractable(false);
    // Fixed once here, so the flight or direct credit and the tracked event use the same amount.
    const int coins = PayableCoins();
    engine::Ref<PaintCompleteFirstlyDialog> self(this);
    // Both branches below finish through this one callback, so the dialog closes the same way with
    // or without a flight.
    auto done = [self] {
        if (PaintCompleteFirstlyDialog* d = self.get()) d->FlyCompleted();
    };
    CoinManager* manager = CoinManager::Instance;
    engine::UiImage* icon = coinIconImage.get();
    if (manager && icon && coins > 0) {
        manager->CreatMultipleFlyCoins(icon->transform().position(), &icon->transform(), RewardType::COIN, coins, 0.1f, 0.6f,
                                       done);
    } else {
        // No counter to fly to (or nothing to pay): the coins are credited at once.
        CrossSceneDataManager::GetCoin(coins);
        done();
    }
    // Reported when the reward is taken, without waiting for the coins to land; an amount of 0 is
    // reported too.
    TGAEvent::TrackCoinEvent("level", coins);
}

void PaintCompleteFirstlyDialog::FlyCompleted() { StartCoroutine(FlyCompletedRoutine()); }

engine::Routine PaintCompleteFirstlyDialog::FlyCompletedRoutine() {
    co_await engine::WaitForSeconds(1.0f);
    if (engine::Animator* a = contentAnim.get()) a->SetTrigger("Close");
    // Leaves the closing animation time to play before the object is destroyed.
    co_await engine::WaitForSeconds(0.3f);
    CloseAndFinish();
}

void PaintCompleteFirstlyDialog::CloseImmediately() {
    // After a take the dialog closes only through FlyCompletedRoutine.
    if (paid_) return;
    CloseAndFinish();
}

}  // namespace kiln
