#pragma once
// A reward icon that flies in an arc to a point of the interface (a coin to the coin counter),
// and the pool the icons come from.
//
// The flight leaves horizontally and lands exactly at the end point at flyTime: at time t the
// icon is at start + (vx t, a t² / 2), with vx = (end.x - start.x) / flyTime and
// a = 2 (end.y - start.y) / flyTime². It moves at every physics step. Positions are world
// positions (screen pixels under a screen canvas).
#include <cstdint>
#include <functional>
#include <vector>

#include "economy/reward_type.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class Transform;
class UiImage;
}  // namespace engine

namespace kiln {

class UIFly : public engine::Component {
public:
    using EndCallBack = std::function<void(RewardType type, int32_t number)>;

    float flyTime = 1.2f;
    engine::Vector3 flyStartPosition;
    engine::Vector3 flyEndPosition;
    RewardType flyType = RewardType::COIN;
    int32_t rewardPropNum = 0;
    EndCallBack UIFlyEndCallBack;
    bool flyingState = false;
    float horizontalStartSpeed = 0;
    float verticalAcceleration = 0;
    float flyingTimer = 0;
    engine::Ref<engine::UiImage> selfImage;
    engine::Ref<engine::GameObject> trailParticle;  // child 0

    // The image and the trail, when not set.
    void Awake() override;
    // Empty callback: DefaultFlyEndCallBack.
    void SetProperty(float duration, engine::Vector3 start, engine::Vector3 end, RewardType type, int32_t number,
                     EndCallBack callback = {});
    void StartFly();
    void FixedUpdate() override;
    // COIN: the coins are credited (CoinManager, else the shared helper); then the image hides
    // and the icon goes back to its pool a second later.
    void DefaultFlyEndCallBack(RewardType type, int32_t number);
    void PushSelfToPool();

    // Where the flight is at time t.
    static engine::Vector3 FlightPoint(engine::Vector3 start, engine::Vector3 end, float duration, float t);

private:
    engine::Routine PushToPoolAfter(float seconds);
};

// Icons made from a template and reused: an inactive icon is free.
class UIFlyPool : public engine::Component {
public:
    engine::Template iconTemplate;
    int initialCount = 0;

    void Start() override;
    // A free icon (or a new one), parented to `parent`, still inactive.
    UIFly* Take(engine::Transform* parent);
    // Icons made so far that still exist.
    int size() const;

private:
    UIFly* Make(engine::Transform* parent);
    std::vector<engine::Ref<UIFly>> icons_;
};

}  // namespace kiln
