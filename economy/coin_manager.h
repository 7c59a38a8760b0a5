#pragma once
// Coins in the painting and island scenes (one per scene, CoinManager::Instance): the balance
// through the host (capped at 9999 when adding), spending, the random coin a painted voxel may
// drop, coin icons flying to the counter (credited when they land), the top-bar counter and
// its layout by digit count, the tool counts and the island area prices.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "economy/reward_type.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Animator;
class Camera;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace kiln {

class UIFlyPool;

class CoinManager : public engine::Component {
public:
    static inline CoinManager* Instance = nullptr;

    // Island area prices by the number of areas already unlocked (halved, see
    // GetChessboardAreaCoinCost).
    static constexpr std::array<int, 8> ChessboardAreaCoinCostArray = {100, 150, 200, 300, 500, 700, 1000, 1500};
    // Top-bar layout by digit class (1, 2, 3, 4 and more digits).
    static constexpr std::array<float, 4> kCoinTextX = {0, -20, -45, -70};
    static constexpr float kCoinTextY = -4;
    static constexpr std::array<float, 4> kCoinLogoX = {-100, -140, -190, -240};

    // Chance in percent that a painted voxel drops a coin.
    float coinRewardProbability = 1.0f;
    engine::Ref<UIFlyPool> randomRewardCoinPooler;
    // The top-bar coin display.
    engine::Ref<engine::Text> totalCoinText;
    engine::Ref<engine::RectTransform> totalCoinLogo;
    engine::Ref<engine::Animator> totalCoinLogoAnim;  // trigger "ShakeScale"
    engine::Ref<engine::GameObject> coinClickArea;
    engine::Ref<engine::GameObject> plusLogo;
    engine::Ref<engine::RectTransform> coinInfoArea;
    // The panel behind the counter, sized to what it holds (optional).
    engine::Ref<engine::RectTransform> coinInfoBackground;
    engine::Ref<engine::Animator> totalStarLogoAnim;  // trigger "ShakeScale"
    // Random coins start where their voxel is on this camera's screen and fly under `inGameLayer`.
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::GameObject> inGameLayer;
    // A uniform number in [0, 100] for the random coin (tests replace it).
    std::function<float()> randomPercent;
    // A tool count changed (1 bomb, 2 bucket, 3 hint): the scene refreshes that tool's badge.
    std::function<void(int toolIndex)> onToolCountChanged;

    void Awake() override;
    // Shows the balance.
    void Start() override;
    void OnDestroy() override;

    static int ReadTotalCoinNum();
    static void WriteTotalCoinNum(int coinNum);
    // Adds coins up to 9999, shakes the coin icon and shows the new balance.
    void GetCoin(int coinNum);
    // Spends coins: refused with the log "Coin is not Enough!" when the balance is lower.
    // True when spent.
    bool ConsumeCoin(int coinNum);
    void AddBomb(int num);
    void AddBucket(int num);
    void AddHint(int num);
    // Every voxel painted by hand, bomb or bucket: one time in a hundred a coin flies from the
    // voxel to the counter. Never during the first-run tutorial.
    void GetRandomCoin(const engine::Vector3& cubePosition, int coinNum);
    // One coin icon from the pool flying from startPosition to the coin icon; a COIN credits
    // flyCoinCost when it lands.
    void CreatSingleFlyCoin(const engine::Vector3& startPosition, engine::Transform* parentTransform, RewardType rewardType,
                            int flyCoinCost, float flyTime);
    // sumCoinNum coins as min(sumCoinNum, 10) icons started `interval` apart; when the last one
    // has landed (flyTime + 0.1 s after it started) multipleCoinsFlyEnd runs. Nothing at all
    // (not even the end) for 0 coins.
    void CreatMultipleFlyCoins(const engine::Vector3& startPosition, engine::Transform* parentTransform, RewardType rewardType,
                               int sumCoinNum, float interval, float flyTime, std::function<void()> multipleCoinsFlyEnd);
    // The coins each icon carries: they add up to sumCoinNum, the first ones one more.
    static std::vector<int> SplitFlyCoins(int sumCoinNum);
    // The price of the next island area when unlockedAreaNum (1..8) areas are unlocked.
    static int GetChessboardAreaCoinCost(int unlockedAreaNum);
    static bool IsCoinEnoughForChessboardArea(int unlockedAreaNum);
    // Stars are not counted: the star icon shakes.
    void GetStar(int starNum);
    void SetTotalCoinTextColor(const engine::Color& targetColor);
    void RefreshCoinInfoState(int coinVideoRestCount, int totalCoinNum);
    void DisplayTotalCoinNum(int coinNum);
    // The digit class of a balance: 3 for 1000 and more, 2 for 100, 1 for 10, else 0.
    static int DigitClass(int coinNum);
    // Where the coin icon is (the flights' end), in world space.
    engine::Vector3 CoinLogoPosition() const;

private:
    engine::Routine MultipleFlyCoinsRoutine(engine::Vector3 startPosition, engine::Ref<engine::GameObject> parent,
                                            RewardType rewardType, int sumCoinNum, float interval, float flyTime,
                                            std::function<void()> end);
    void Shake(engine::Animator* animator);
    void ToolCountChanged(int toolIndex);
};

}  // namespace kiln
