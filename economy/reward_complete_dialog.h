#pragma once
// The tool reward after a tool tutorial: two bombs or two hints (by the painting scene's
// rewardType: 0 hint, 1 bomb) shown with their count, flying after 1.6 s to their button; when
// the icon arrives the tool count grows, the badge counts up and the dialog goes.
#include <cstdint>
#include <functional>
#include <memory>

#include "economy/tool_kind.h"
#include "economy/economy_dialog.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Sprite;
class Text;
class UiImage;
}  // namespace engine

namespace kiln {

class FlyToTarget2D;

class RewardCompleteDialog : public EconomyDialog {
public:
    // Input: the tool handed out (ToolRewardType: 0 hint, 1 bomb).
    int rewardType = int(ToolRewardType::Hint);
    int32_t rewardMultiple = 1;
    int32_t propNum = 2;
    engine::Ref<FlyToTarget2D> flyToTarget;
    engine::Ref<engine::Text> _count;
    engine::Ref<engine::UiImage> rewardImage;
    std::shared_ptr<engine::Sprite> bombSprite;
    std::shared_ptr<engine::Sprite> hintSprite;
    engine::Ref<engine::UiImage> flyImage;
    // The badge of the rewarded tool counts from the old to the new count (type 0 hint, 1 bomb).
    std::function<void(int type, int startNum, int endNum)> refreshBadge;

    void Start() override;
    // The icon arrived: type 1 adds to "bombRestCount", 0 to "hintRestCount".
    void HandleReward(int type);

private:
    engine::Routine ShowRoutine();
};

}  // namespace kiln
