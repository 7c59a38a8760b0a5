/*
 * Builds the fixed level tables and runs the combo count. A combo ends in one of two ways: Update
 * runs its timer down to zero, or RefreshCurrentComboNum sees too long a gap since the last
 * action. Both set the count to 0 and the window back to its longest. Each counted action in turn
 * shortens the window and restarts the timer with it.
 */
#include "tools/combo_level.h"

#include <algorithm>

namespace kiln {

std::string ComboLevel::ToString() const {
    return std::to_string(comboLevelIndex) + ',' + std::to_string(comboAchieveCount) + '\n';
}

std::vector<ComboLevel> ComboLevelTables::ComboControllerLevels(bool is2DMode) {
    static const char* const titles[] = {"good", "nice", "great", "amazing", "excellent", "perfect"};
    static const int32_t voxelThresholds[] = {20, 50, 100, 150, 200, 300};
    static const int32_t pictureThresholds[] = {80, 160, 240, 320, 400, 500};
    std::vector<ComboLevel> levels;
    // The bound must match the length of all three arrays. Rewards rise with the position, from 1
    // to 6 coins.
    for (int32_t i = 0; i < 6; ++i)
        levels.push_back({i, titles[i], is2DMode ? pictureThresholds[i] : voxelThresholds[i], 0, i + 1});
    return levels;
}

std::vector<ComboLevel> ComboLevelTables::OptimizedComboLevels() {
    static const int32_t thresholds[] = {30, 50, 75, 100, 150, 200, 300, 400, 500};
    std::vector<ComboLevel> levels;
    for (int32_t i = 0; i < 9; ++i) levels.push_back({i, std::to_string(i), thresholds[i], 0, i + 1});
    return levels;
}

// The timer value can stay as it is: Update ignores it while the timer is off, and a counted
// action sets it before turning it on. The model's best combo and the achieve counts are kept.
void ComboCounter::InitComboNumber() {
    comboTimerEnable = false;
    currentComboNum = 0;
    currentComboIntervalThreshold = maxComboIntervalThreshold;
    localMaxComboNum = 0;
    lastPaintOperationTime = -2.0f;
}

void ComboCounter::ResetLevels(bool is2DMode) {
    maxComboNum = 0;
    allComboLevelList = ComboLevelTables::ComboControllerLevels(is2DMode);
}

ComboCounter::Step ComboCounter::RefreshCurrentComboNum(float now) {
    Step step;
    int32_t count;
    // With no combo running the gap is not tested, so an action after any pause starts one at 1.
    if (currentComboNum == 0) {
        count = 1;
    } else if (now - lastPaintOperationTime <= currentComboIntervalThreshold) {
        count = currentComboNum + 1;
    } else {
        // Too late: the combo breaks, and this action does not start a new one.
        currentComboNum = 0;
        currentComboIntervalThreshold = maxComboIntervalThreshold;
        lastPaintOperationTime = now;
        return step;
    }
    step.counted = true;
    currentComboNum = count;
    step.count = count;
    maxComboNum = std::max(maxComboNum, count);
    localMaxComboNum = std::max(localMaxComboNum, count);
    step.shake = count > 1;
    // Needs currentComboNum already updated, since the thresholds are compared with it.
    step.levelReached = CheckComboTitle();
    // The first action leaves 1.99 s for the second, which leaves 1.98 s for the third; after
    // about 150 steps the window stays at 0.5 s.
    currentComboIntervalThreshold =
        std::max(currentComboIntervalThreshold - deductedTimePerCombo, minComboIntervalThreshold);
    comboTimer = currentComboIntervalThreshold;
    comboTimerEnable = true;
    lastPaintOperationTime = now;
    return step;
}

int ComboCounter::CheckComboTitle() {
    for (size_t i = 0; i < allComboLevelList.size(); ++i) {
        // Equality counts a level once per combo. The count rises by one at a time, so it cannot
        // jump over a threshold.
        if (allComboLevelList[i].comboNumThreshold == currentComboNum) {
            ++allComboLevelList[i].comboAchieveCount;
            return int(i);
        }
    }
    return -1;
}

bool ComboCounter::Update(float deltaTime) {
    if (!comboTimerEnable) return false;
    comboTimer -= deltaTime;
    // A timer at exactly 0 ends the combo. Turning it off below makes later calls return false
    // until the next counted action.
    if (comboTimer > 0.0f) return false;
    currentComboNum = 0;
    comboTimerEnable = false;
    currentComboIntervalThreshold = maxComboIntervalThreshold;
    comboTimer = 0.0f;
    return true;
}

}  // namespace kiln
