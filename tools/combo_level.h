#pragma once
// Combo levels and combo counting.
//
// ComboLevel is one row of a level table: a title reached when the combo count equals its
// threshold, and how often that happened. The painting scene keeps two tables: the combo
// controller's six levels (thresholds depend on the mode) and the optimized manager's nine.
//
// ComboCounter is the counting itself, driven by the caller's clock: RefreshCurrentComboNum
// (now) for every paint action and Update (frame time) every frame. It has no scene objects;
// the combo controller wraps it and turns its results into the panel's shake, the level
// events and the panel's hiding.
#include <cstdint>
#include <string>
#include <vector>

namespace kiln {

struct ComboLevel {
    int32_t comboLevelIndex = 0;
    std::string comboLevelTitle;
    int32_t comboNumThreshold = 0;
    int32_t comboAchieveCount = 0;  // how often the level was reached
    int32_t comboRewardCoinNum = 0;

    // "{0},{1}\n": the index and the achieve count (one line of a combo file).
    std::string ToString() const;

    bool operator==(const ComboLevel&) const = default;
};

class ComboLevelTables {
public:
    // The combo controller's table, counts 0: "good", "nice", "great", "amazing", "excellent",
    // "perfect" at 20, 50, 100, 150, 200, 300 (voxel model) or 80, 160, 240, 320, 400, 500
    // (picture), paying 1 to 6 coins.
    static std::vector<ComboLevel> ComboControllerLevels(bool is2DMode);
    // The optimized manager's table, counts 0: titles "0" to "8" at 30, 50, 75, 100, 150, 200,
    // 300, 400, 500, paying 1 to 9 coins.
    static std::vector<ComboLevel> OptimizedComboLevels();
};

class ComboCounter {
public:
    int32_t baseComboNum = 20;                // combo count from which the fade effect runs
    float maxComboIntervalThreshold = 2.0f;   // longest allowed gap between two paint actions
    float minComboIntervalThreshold = 0.5f;   // shortest window the gap shrinks to
    float deductedTimePerCombo = 0.01f;       // window shrink per combo step
    float currentComboIntervalThreshold = 2.0f;
    float comboTimer = 0.0f;                  // time left in the current window
    bool comboTimerEnable = false;
    int32_t currentComboNum = 0;
    int32_t maxComboNum = 0;                  // best combo of this model (kept in its combo file)
    int32_t localMaxComboNum = 0;             // best combo since the model was opened
    float lastPaintOperationTime = -2.0f;
    std::vector<ComboLevel> allComboLevelList = ComboLevelTables::ComboControllerLevels(false);

    // What one paint action did.
    struct Step {
        bool counted = false;    // the combo continued or started (false: it broke)
        int32_t count = 0;       // the combo after the action
        bool shake = false;      // count above 1: the combo panel shakes
        int levelReached = -1;   // position in allComboLevelList of the level counted, or -1
    };

    // Window off, combo 0, window = max, best since opening 0, last action at -2 s.
    void InitComboNumber();
    // A new table for the mode with counts 0 and maxComboNum 0 (the start of a load).
    void ResetLevels(bool is2DMode);
    // One paint action at time `now` (seconds).
    Step RefreshCurrentComboNum(float now);
    // Counts the level whose threshold equals the current combo (the first such level) and
    // returns its position, or -1.
    int CheckComboTitle();
    // One frame: the window runs down; true when the combo ended in this frame (combo 0,
    // window off and back to max: the caller hides the combo panel).
    bool Update(float deltaTime);
};

}  // namespace kiln
