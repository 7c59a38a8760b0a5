/*
 * Shows a tool reward and pays it out. Start picks the pictures and sets the landing callback
 * before ShowRoutine begins, because the routine later launches the flight that calls it. After
 * the waits the icon flies, and its landing leads to HandleReward, which stores the new count,
 * tells the badge and closes the dialog. Without a flight component the routine calls HandleReward
 * itself, so the reward is still paid.
 */
#include "economy/reward_complete_dialog.h"

#include <string>

#include "economy/number_increase.h"
#include "economy/cross_scene_data_manager.h"
#include "economy/fly_to_target_2d.h"
#include "engine/core/game_object.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace kiln {

void RewardCompleteDialog::Start() {
    const bool bomb = rewardType == int(ToolRewardType::Bomb);
    for (engine::UiImage* image : {rewardImage.get(), flyImage.get()})
        if (image) {
            image->sprite = bomb ? bombSprite : hintSprite;
            image->SetNativeSize();
        }
    if (FlyToTarget2D* fly = flyToTarget.get()) {
        fly->flyTargetType = bomb ? 1 : 0;
        // The callback holds a Ref and tests it, so an icon landing after the dialog is gone does
        // nothing.
        engine::Ref<RewardCompleteDialog> self(this);
        fly->onflyComplete = [self](int type) {
            if (RewardCompleteDialog* d = self.get()) d->HandleReward(type);
        };
    }
    if (engine::Text* t = _count.get()) t->text = std::to_string(propNum);
    StartCoroutine(ShowRoutine());
}

engine::Routine RewardCompleteDialog::ShowRoutine() {
    float waited = 0;
    if (rewardMultiple > 1) {
        co_await engine::WaitForSeconds(0.6f);
        waited = 0.6f;
        if (engine::Text* t = _count.get()) {
            NumberIncrease* count = t->GetComponent<NumberIncrease>();
            if (!count) count = t->gameObject().AddComponent<NumberIncrease>();
            count->NumberIncreaseOverTime(propNum, propNum * rewardMultiple, 0.5f, 0.5f, nullptr);
        }
    }
    // The launch comes at 1.6 s either way: with a multiple, 0.6 s has passed and 1.0 s remains.
    co_await engine::WaitForSeconds(1.6f - waited);
    if (FlyToTarget2D* fly = flyToTarget.get()) fly->Fly();
    else HandleReward(int(rewardType == int(ToolRewardType::Bomb) ? ToolRewardType::Bomb : ToolRewardType::Hint));
}

void RewardCompleteDialog::HandleReward(int type) {
    const std::string_view key = type == 1 ? CrossSceneDataManager::kBombRestCountKey : CrossSceneDataManager::kHintRestCountKey;
    const int before = engine::PlayerPrefs::GetInt(key, 0);
    // A stored count of 4 with propNum 2 and rewardMultiple 3 becomes 4 + 3 * 2 = 10.
    const int after = before + rewardMultiple * propNum;
    engine::PlayerPrefs::SetInt(key, after);
    if (refreshBadge) refreshBadge(type, before, after);
    engine::PlayerPrefs::Save();
    CloseAndFinish();
}

}  // namespace kiln
