#pragma once
// What a flying reward icon carries. Only COIN credits coins when it lands.
namespace kiln {

enum class RewardType : int {
    REWARD_FALIURE = 0,
    ACHIEVEMENT = 1,
    HINT = 2,
    BOMB = 3,
    BUCKET = 4,
    SPIN = 5,
    CHANGE_COLOR = 6,
    BOTH = 7,
    COIN = 8,
    UnlockIsland = 9,
};

}  // namespace kiln
