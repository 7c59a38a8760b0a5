#pragma once
// The economy's pictures, drawn in code on first use: the coin, the star, the three tools
// (bomb, bucket, hint) in colour and grey, the plus sign, the doubled-reward button, a soft
// dot for the coins' trails and a confetti strip. Also the few sprite resources the economy
// reads by path: "PropIcon/<tool index>", "PropGreyIcon/<tool index>" and
// "CoinSystem/GetDoubleButtonBG".
#include <memory>
#include <string_view>

#include "engine/math/color.h"

namespace engine {
class Sprite;
}

namespace kiln {

namespace EconomyColors {
inline constexpr engine::Color kCoin{0.98f, 0.76f, 0.22f, 1};
inline constexpr engine::Color kCoinDark{0.91f, 0.58f, 0.10f, 1};
inline constexpr engine::Color kStar{1.0f, 0.80f, 0.25f, 1};
inline constexpr engine::Color kAccent{0.16f, 0.70f, 0.78f, 1};
inline constexpr engine::Color kReward{0.99f, 0.55f, 0.24f, 1};  // the doubled reward
}  // namespace EconomyColors

class EconomyArt {
public:
    static std::shared_ptr<engine::Sprite> Coin();
    static std::shared_ptr<engine::Sprite> Star();
    static std::shared_ptr<engine::Sprite> StarSlot();  // an empty star (grey)
    static std::shared_ptr<engine::Sprite> Bomb();
    static std::shared_ptr<engine::Sprite> Bucket();
    static std::shared_ptr<engine::Sprite> Hint();
    static std::shared_ptr<engine::Sprite> Plus();
    static std::shared_ptr<engine::Sprite> GetDoubleButtonBG();
    static std::shared_ptr<engine::Sprite> GetButtonBG();
    static std::shared_ptr<engine::Sprite> SoftDot();
    static std::shared_ptr<engine::Sprite> Close();  // a dark cross
    // A tool icon by index (0 coins, 1 bomb, 2 bucket, 3 hint), in colour or grey; null for
    // another index.
    static std::shared_ptr<engine::Sprite> PropIcon(int index, bool grey = false);
    // A sprite resource by path (see above); null, with a log line, for an unknown path.
    static std::shared_ptr<engine::Sprite> Load(std::string_view path);
};

}  // namespace kiln
