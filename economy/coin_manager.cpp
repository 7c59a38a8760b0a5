/*
 * Drives a scene's coin economy: every change of the balance goes through CrossSceneDataManager,
 * then the counter is redrawn and the icon shaken. Adding, spending and tool gains act at once,
 * while flying icons take one path: GetRandomCoin and the multiple-coin routine both end in
 * CreatSingleFlyCoin, which hands amount and target to a pooled UIFly. Layout follows the number
 * of digits, so DisplayTotalCoinNum must run after a change for text, icon and panel to agree. No
 * balance is cached here; each operation reads it anew.
 */
#include "economy/coin_manager.h"

#include <random>
#include <string>

#include "economy/cross_scene_data_manager.h"
#include "economy/ui_fly.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/render/camera.h"
#include "engine/ui/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "host/kiln_native_method.h"
#include "host/tga_event.h"
#include "input/camera_manager.h"

namespace kiln {

namespace {

// The generator is seeded once and kept between calls, so successive rolls continue one sequence.
// The range is half-open: 0 can come up, 100 in principle cannot.
float UniformPercent() {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_real_distribution<float>(0.0f, 100.0f)(rng);
}

}  // namespace

void CoinManager::Awake() { engine::RegisterSingleton(this, Instance); }

void CoinManager::Start() { DisplayTotalCoinNum(ReadTotalCoinNum()); }

// Clears the shared pointer only when it still names this object, so destroying a second manager
// does not unregister the one in use.
void CoinManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

int CoinManager::ReadTotalCoinNum() { return CrossSceneDataManager::ReadTotalCoinNum(); }

void CoinManager::WriteTotalCoinNum(int coinNum) { CrossSceneDataManager::WriteTotalCoinNum(coinNum); }

void CoinManager::Shake(engine::Animator* animator) {
    if (animator) animator->SetTrigger("ShakeScale");
}

// The balance is read back rather than computed, because the cap may take fewer coins than were
// offered: 9995 plus 10 shows 9999. A count of 0 or less leaves the balance alone, yet the icon
// still shakes and the counter is redrawn.
void CoinManager::GetCoin(int coinNum) {
    CrossSceneDataManager::GetCoin(coinNum);
    Shake(totalCoinLogoAnim.get());
    DisplayTotalCoinNum(ReadTotalCoinNum());
}

// Both checks come before any write, so a refused purchase changes nothing. A negative price is
// turned away because subtracting it would add coins. A price of 0 succeeds, and a price equal to
// the balance leaves 0.
bool CoinManager::ConsumeCoin(int coinNum) {
    if (coinNum < 0) {
        engine::Log::Error("ConsumeCoin: a negative price " + std::to_string(coinNum) + "; nothing spent");
        return false;
    }
    const int balance = ReadTotalCoinNum();
    if (balance < coinNum) {
        engine::Log::Error("Coin is not Enough!");
        return false;
    }
    WriteTotalCoinNum(balance - coinNum);
    Shake(totalCoinLogoAnim.get());
    DisplayTotalCoinNum(balance - coinNum);
    TGAEvent::AddUserProperty("coins_consum", coinNum);
    return true;
}

// Called after the new count has been stored, so a listener that reads the preference sees the
// updated value. The callback is optional.
void CoinManager::ToolCountChanged(int toolIndex) {
    if (onToolCountChanged) onToolCountChanged(toolIndex);
}

void CoinManager::AddBomb(int num) {
    CrossSceneDataManager::GetBomb(num);
    ToolCountChanged(1);
}

void CoinManager::AddBucket(int num) {
    CrossSceneDataManager::GetBucket(num);
    ToolCountChanged(2);
}

void CoinManager::AddHint(int num) {
    CrossSceneDataManager::GetHint(num);
    ToolCountChanged(3);
}

// The drop is decided first and the flight set up after. Without a KilnNativeMethod instance the
// tutorial state is unknown, and no coin drops.
void CoinManager::GetRandomCoin(const engine::Vector3& cubePosition, int coinNum) {
    KilnNativeMethod* native = KilnNativeMethod::Instance;
    if (!native || native->isTutorialEnabled) return;
    const float roll = randomPercent ? randomPercent() : UniformPercent();
    // With a probability of 1, a roll of 0.4 drops a coin and a roll of 1.0 does not. A
    // probability of 0 therefore never pays, since no roll is below it.
    if (roll >= coinRewardProbability) return;
    engine::Camera* cam = mainCamera.get();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    // The flight runs in screen coordinates, so the voxel's depth is dropped and z set to 0.
    // Without a layer the icon is parented to this manager.
    const engine::Vector3 s = cam->WorldToScreenPoint(cubePosition);
    engine::GameObject* layer = inGameLayer.get();
    CreatSingleFlyCoin({s.x, s.y, 0}, layer ? &layer->transform() : &transform(), RewardType::COIN, coinNum, 0.6f);
    // The event is sent when the icon is launched, not when it lands.
    TGAEvent::TrackCoinEvent("random", coinNum);
}

// Falls back to the origin when no icon is set, so callers always get a usable vector.
engine::Vector3 CoinManager::CoinLogoPosition() const {
    if (engine::RectTransform* logo = totalCoinLogo.get()) return logo->transform().position();
    return {};
}

// Launches one icon. The target is read from the coin icon at this moment, so in a series each
// icon aims at where the counter stands when it starts, even if a change in digit count has moved
// it meanwhile.
void CoinManager::CreatSingleFlyCoin(const engine::Vector3& startPosition, engine::Transform* parentTransform,
                                     RewardType rewardType, int flyCoinCost, float flyTime) {
    if (CameraManager* cameras = CameraManager::Instance) cameras->UIParticleCameraInit();
    UIFlyPool* pool = randomRewardCoinPooler.get();
    if (!pool) {
        // Without icons the coins still arrive.
        engine::Log::Warning("CoinManager: no flying coin pool; the coins are credited at once");
        // Only COIN changes the balance here; other reward types have nothing to credit on this
        // path.
        if (rewardType == RewardType::COIN) GetCoin(flyCoinCost);
        return;
    }
    UIFly* fly = pool->Take(parentTransform);
    if (!fly) return;
    engine::Transform& t = fly->transform();
    // Place, scale and visibility are all set again, so the flight does not depend on the state in
    // which the pool hands the icon over. SetProperty comes before StartFly so that the flight
    // begins with its own values.
    t.SetPosition(startPosition);
    t.SetLocalScale({1, 1, 1});
    fly->gameObject().SetActive(true);
    if (engine::UiImage* image = fly->selfImage.get()) image->SetEnabled(true);
    if (engine::GameObject* trail = fly->trailParticle.get()) trail->SetActive(true);
    fly->SetProperty(flyTime, startPosition, CoinLogoPosition(), rewardType, flyCoinCost);
    fly->StartFly();
}

// Integer division gives every icon the same base amount and the remainder is dealt out one by one
// from the front. For 25 coins n is 10, the base 2 and the remainder 5: five icons carry 3 and
// five carry 2. For 3 coins there are three icons of 1, so no icon is ever empty.
std::vector<int> CoinManager::SplitFlyCoins(int sumCoinNum) {
    std::vector<int> out;
    if (sumCoinNum <= 0) return out;
    const int n = std::min(sumCoinNum, 10);
    for (int i = 0; i < n; ++i) out.push_back(sumCoinNum / n + (i < sumCoinNum % n ? 1 : 0));
    return out;
}

void CoinManager::CreatMultipleFlyCoins(const engine::Vector3& startPosition, engine::Transform* parentTransform,
                                        RewardType rewardType, int sumCoinNum, float interval, float flyTime,
                                        std::function<void()> multipleCoinsFlyEnd) {
    if (sumCoinNum <= 0) return;
    // The parent is kept as a Ref to its game object, not as a raw transform pointer, because the
    // coroutine outlives this call and the parent may go away during the waits.
    engine::Ref<engine::GameObject> parent = parentTransform ? &parentTransform->gameObject() : nullptr;
    StartCoroutine(MultipleFlyCoinsRoutine(startPosition, parent, rewardType, sumCoinNum, interval, flyTime,
                                           std::move(multipleCoinsFlyEnd)));
}

engine::Routine CoinManager::MultipleFlyCoinsRoutine(engine::Vector3 startPosition, engine::Ref<engine::GameObject> parent,
                                                     RewardType rewardType, int sumCoinNum, float interval, float flyTime,
                                                     std::function<void()> end) {
    const std::vector<int> coins = SplitFlyCoins(sumCoinNum);
    for (size_t i = 0; i < coins.size(); ++i) {
        // Looked up again for each icon, since time has passed between launches; when it is gone,
        // the icons fly under this manager instead.
        engine::GameObject* p = parent.get();
        CreatSingleFlyCoin(startPosition, p ? &p->transform() : &transform(), rewardType, coins[i], flyTime);
        // There is no pause after the last icon, so ten icons have nine intervals. With interval
        // 0.1 and flyTime 0.6 the end callback runs about 0.9 + 0.7 = 1.6 seconds after the first
        // launch.
        if (i + 1 < coins.size()) co_await engine::WaitForSeconds(interval);
    }
    co_await engine::WaitForSeconds(flyTime + 0.1f);
    if (end) end();
}

// An index outside the table is logged and clamped before the lookup, so the access stays in
// range: 3 areas give 200 / 2 = 100, 0 is priced as 1 (50) and 9 as 8 (750).
int CoinManager::GetChessboardAreaCoinCost(int unlockedAreaNum) {
    if (unlockedAreaNum < 1 || unlockedAreaNum > int(ChessboardAreaCoinCostArray.size())) {
        const int clamped = std::clamp(unlockedAreaNum, 1, int(ChessboardAreaCoinCostArray.size()));
        engine::Log::Error("GetChessboardAreaCoinCost: " + std::to_string(unlockedAreaNum) +
                           " unlocked areas is outside 1..8; priced as " + std::to_string(clamped));
        unlockedAreaNum = clamped;
    }
    return ChessboardAreaCoinCostArray[size_t(unlockedAreaNum - 1)] / 2;
}

bool CoinManager::IsCoinEnoughForChessboardArea(int unlockedAreaNum) {
    return ReadTotalCoinNum() >= GetChessboardAreaCoinCost(unlockedAreaNum);
}

void CoinManager::GetStar(int starNum) { Shake(totalStarLogoAnim.get()); }

void CoinManager::SetTotalCoinTextColor(const engine::Color& targetColor) {
    if (engine::Text* t = totalCoinText.get()) t->color = targetColor;
}

// The result indexes the four-entry layout tables, so it must stay within 0..3. 999 gives 2, 1000
// gives 3, and 0 or a negative number gives 0.
int CoinManager::DigitClass(int coinNum) {
    if (coinNum >= 1000) return 3;
    if (coinNum >= 100) return 2;
    if (coinNum >= 10) return 1;
    return 0;
}

// Lays out the top bar for totalCoinNum, which is shown as given and not read from the host. Each
// widget is optional and skipped when unset.
void CoinManager::RefreshCoinInfoState(int coinVideoRestCount, int totalCoinNum) {
    const int c = DigitClass(totalCoinNum);
    if (engine::Text* t = totalCoinText.get()) {
        t->text = std::to_string(totalCoinNum);
        t->rectTransform()->SetAnchoredPosition({kCoinTextX[size_t(c)], kCoinTextY});
    }
    if (engine::RectTransform* logo = totalCoinLogo.get()) logo->SetAnchoredPosition({kCoinLogoX[size_t(c)], 0});
    if (engine::GameObject* plus = plusLogo.get()) plus->SetActive(false);
    if (engine::GameObject* area = coinClickArea.get()) area->SetActive(false);
    // The panel wraps the icon and the number: from the icon's left edge (with a margin) to
    // the counter's anchor on the right.
    engine::RectTransform* bg = coinInfoBackground.get();
    engine::RectTransform* info = coinInfoArea.get();
    engine::RectTransform* logo = totalCoinLogo.get();
    if (bg && info && logo) {
        // The x offsets are negative, measured leftwards from the right, so they are negated into
        // distances. For 250 coins (class 2) the icon sits at -190; with an icon 60 wide and the
        // area at -20, left is 190 + 30 + 18 = 238, right is 20 and the panel is 258 wide. Only
        // the width changes.
        const float right = -info->anchoredPosition().x;
        const float left = -kCoinLogoX[size_t(c)] + logo->sizeDelta().x * 0.5f + 18.0f;
        bg->SetSizeDelta({right + left, bg->sizeDelta().y});
    }
}

void CoinManager::DisplayTotalCoinNum(int coinNum) { RefreshCoinInfoState(0, coinNum); }

}  // namespace kiln
