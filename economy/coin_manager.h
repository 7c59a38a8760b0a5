#pragma once
// Coins in the painting scene, as far as the painting scene needs it so far: the singleton,
// the coin counter label (its colour follows the scene's background) and the balance it shows
// when the scene starts, and the random coin roll every painted voxel asks for. The coin drop
// itself (the roll, the flying coin, crediting the host) joins with the economy work: for now
// GetRandomCoin drops nothing.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Text;
}

namespace kiln {

class CoinManager : public engine::Component {
public:
    static inline CoinManager* Instance = nullptr;

    engine::Ref<engine::Text> coinNumText;
    // Where the balance comes from (the host's "getCoinCount"); set by the scene.
    std::function<int()> balance;

    void Awake() override;
    // Shows the balance.
    void Start() override;

    void SetCoinTextColor(const engine::Color& colour);
    void ShowCoinNum(int coins);
    // A painted voxel at `position` may drop `coinCount` coins (not built yet: drops nothing).
    void GetRandomCoin(const engine::Vector3& position, int coinCount) {}
};

}  // namespace kiln
