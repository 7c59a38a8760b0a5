/*
 * Flies reward icons along a parabola and recycles them through a pool. An icon taken from the
 * pool gets its values from SetProperty, then StartFly works out speed and acceleration, and
 * FixedUpdate moves it until it lands and the end callback runs. The default callback credits
 * coins, hides the image and deactivates the icon a second later. Being inactive and not flying is
 * what marks an icon as free for Take.
 */
#include "economy/ui_fly.h"

#include "economy/coin_manager.h"
#include "economy/cross_scene_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_image.h"

namespace kiln {

void UIFly::Awake() {
    if (!selfImage) selfImage = GetComponent<engine::UiImage>();
    if (!trailParticle && transform().childCount() > 0) trailParticle = &transform().GetChild(0)->gameObject();
}

void UIFly::SetProperty(float duration, engine::Vector3 start, engine::Vector3 end, RewardType type, int32_t number,
                        EndCallBack callback) {
    flyTime = duration;
    flyStartPosition = start;
    flyEndPosition = end;
    flyType = type;
    rewardPropNum = number;
    // The callback is always replaced, so a reused icon does not keep the one from its last
    // flight.
    UIFlyEndCallBack = callback ? std::move(callback) : [this](RewardType t, int32_t n) { DefaultFlyEndCallBack(t, n); };
}

engine::Vector3 UIFly::FlightPoint(engine::Vector3 start, engine::Vector3 end, float duration, float t) {
    if (duration <= 0) return end;
    const float vx = (end.x - start.x) / duration;
    // The height grows with the square of time: a rise of 100 in 2 s gives a = 50, so halfway
    // through the icon has climbed only 25.
    const float a = 2.0f * (end.y - start.y) / (duration * duration);
    return start + engine::Vector3{vx * t, 0.5f * a * t * t, 0};
}

void UIFly::StartFly() {
    // A flyTime of zero would divide by zero; with zero speeds the icon simply lands at the next
    // FixedUpdate.
    horizontalStartSpeed = flyTime > 0 ? (flyEndPosition.x - flyStartPosition.x) / flyTime : 0;
    verticalAcceleration = flyTime > 0 ? 2.0f * (flyEndPosition.y - flyStartPosition.y) / (flyTime * flyTime) : 0;
    transform().SetPosition(flyStartPosition);
    flyingTimer = 0;
    flyingState = true;
}

void UIFly::FixedUpdate() {
    if (!flyingState) return;
    flyingTimer += engine::Time::deltaTime();
    if (flyingTimer >= flyTime) {
        flyingTimer = 0;
        // The last step usually overshoots flyTime, so the icon is put exactly on the end point.
        transform().SetPosition(flyEndPosition);
        // Cleared before the callback, so a callback that starts another flight does not have its
        // state overwritten.
        flyingState = false;
        if (UIFlyEndCallBack) UIFlyEndCallBack(flyType, rewardPropNum);
        return;
    }
    const float t = flyingTimer;
    transform().SetPosition(flyStartPosition + engine::Vector3{horizontalStartSpeed * t, 0.5f * verticalAcceleration * t * t, 0});
}

void UIFly::DefaultFlyEndCallBack(RewardType type, int32_t number) {
    if (type == RewardType::COIN) {
        if (CoinManager* coins = CoinManager::Instance) coins->GetCoin(number);
        else CrossSceneDataManager::GetCoin(number);
    }
    // Only the image is hidden here; the object and its trail stay active until PushSelfToPool.
    if (engine::UiImage* image = selfImage.get()) image->SetEnabled(false);
    StartCoroutine(PushToPoolAfter(1.0f));
}

engine::Routine UIFly::PushToPoolAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    PushSelfToPool();
}

void UIFly::PushSelfToPool() {
    if (engine::GameObject* trail = trailParticle.get()) trail->SetActive(false);
    gameObject().SetActive(false);
}

void UIFlyPool::Start() {
    // Icons already made by an earlier Take count towards initialCount.
    for (int i = int(icons_.size()); i < initialCount; ++i)
        if (UIFly* fly = Make(&transform())) fly->gameObject().SetActive(false);
}

UIFly* UIFlyPool::Make(engine::Transform* parent) {
    engine::GameObject* go = iconTemplate.Instantiate(parent);
    if (!go) return nullptr;
    UIFly* fly = go->GetComponent<UIFly>();
    if (!fly) fly = go->AddComponent<UIFly>();
    icons_.push_back(fly);
    return fly;
}

UIFly* UIFlyPool::Take(engine::Transform* parent) {
    for (auto it = icons_.begin(); it != icons_.end();) {
        UIFly* fly = it->get();
        if (!fly) {
            it = icons_.erase(it);  // destroyed with a dialog it flew under
            continue;
        }
        // Both tests are needed: an icon whose flight has been started may still be inactive.
        if (!fly->gameObject().activeSelf() && !fly->flyingState) {
            fly->transform().SetParent(parent, false);
            return fly;
        }
        ++it;
    }
    UIFly* fly = Make(parent);
    // A new icon is handed out inactive like a reused one, so the caller activates it in both
    // cases.
    if (fly) fly->gameObject().SetActive(false);
    return fly;
}

int UIFlyPool::size() const {
    int n = 0;
    for (const auto& r : icons_)
        if (r) ++n;
    return n;
}

}  // namespace kiln
