/*
 * Reads and changes the player's coins and tools without touching any display. Coins pass through
 * the cap and on to the host, while tool counts are added to integers in PlayerPrefs; GetProp
 * picks between the two by tool index. Icon lists are built once and then shared.
 */
#include "economy/cross_scene_data_manager.h"

#include <algorithm>

#include "economy/economy_art.h"
#include "engine/core/log.h"
#include "engine/io/player_prefs.h"
#include "host/android_native_code.h"

namespace kiln {

// Built on the first call and kept for the rest of the run; a sprite's position in the list is its
// tool index.
const std::vector<std::shared_ptr<engine::Sprite>>& CrossSceneDataManager::allPropSpriteArray() {
    static const std::vector<std::shared_ptr<engine::Sprite>> sprites = [] {
        std::vector<std::shared_ptr<engine::Sprite>> v;
        for (int i = 0; i < kPropCount; ++i) v.push_back(EconomyArt::Load("PropIcon/" + std::to_string(i)));
        return v;
    }();
    return sprites;
}

const std::vector<std::shared_ptr<engine::Sprite>>& CrossSceneDataManager::allPropGreySpriteArray() {
    static const std::vector<std::shared_ptr<engine::Sprite>> sprites = [] {
        std::vector<std::shared_ptr<engine::Sprite>> v;
        for (int i = 0; i < kPropCount; ++i) v.push_back(EconomyArt::Load("PropGreyIcon/" + std::to_string(i)));
        return v;
    }();
    return sprites;
}

int CrossSceneDataManager::ReadTotalCoinNum() { return AndroidNativeCode::GetTotalCoinNum(); }

void CrossSceneDataManager::WriteTotalCoinNum(int coinNum) { AndroidNativeCode::SetTotalCoinNum(coinNum); }

// The sum is formed in long long so that a huge gain cannot overflow before the cap applies. 9990
// plus 20 gives 9999.
int CrossSceneDataManager::CappedBalance(int balance, int coinNum) {
    if (coinNum <= 0 || balance >= kMaxCoinNum) return balance;
    return int(std::min<long long>((long long)balance + coinNum, kMaxCoinNum));
}

void CrossSceneDataManager::GetCoin(int coinNum) {
    if (coinNum <= 0) {
        engine::Log::Warning("GetCoin: " + std::to_string(coinNum) + " coins is no gain; the balance is unchanged");
        return;
    }
    const int balance = ReadTotalCoinNum();
    const int next = CappedBalance(balance, coinNum);
    // At the cap nothing changes, so the host is not written.
    if (next != balance) WriteTotalCoinNum(next);
}

// A missing key counts as 0. Unlike coins, tool counts have no cap, and each change is saved at
// once.
void CrossSceneDataManager::AddToKey(std::string_view key, int num) {
    engine::PlayerPrefs::SetInt(key, engine::PlayerPrefs::GetInt(key, 0) + num);
    engine::PlayerPrefs::Save();
}

void CrossSceneDataManager::GetBomb(int num) { AddToKey(kBombRestCountKey, num); }
void CrossSceneDataManager::GetBucket(int num) { AddToKey(kBucketRestCountKey, num); }
void CrossSceneDataManager::GetHint(int num) { AddToKey(kHintRestCountKey, num); }

void CrossSceneDataManager::GetProp(int propTypeIndex, int num) {
    switch (propTypeIndex) {
        case 0: GetCoin(num); break;
        case 1: GetBomb(num); break;
        case 2: GetBucket(num); break;
        case 3: GetHint(num); break;
        default: break;
    }
}

std::string CrossSceneDataManager::AttendanceStateKey(int dayIndex) {
    return std::string(kGameAttendanceStateKey) + std::to_string(dayIndex);
}

// All the day keys are set first and saved together in one go.
void CrossSceneDataManager::ClearAllAttendanceState() {
    for (int i = 0; i < attendancePeriodDayNum; ++i) engine::PlayerPrefs::SetInt(AttendanceStateKey(i), 0);
    engine::PlayerPrefs::Save();
}

}  // namespace kiln
