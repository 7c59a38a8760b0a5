#pragma once
// The second, finer combo level table (one per scene, OptimizedComboManager::Instance) and its
// per-model ".combo" file. Nothing raises its best combo or its counts during play: the file
// carries what was read, and its save reports "best_combo" after the combo controller's, so the
// last value the analytics see is this one.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "tools/combo_level.h"

namespace kiln {

class OptimizedComboManager : public engine::Component {
public:
    static inline OptimizedComboManager* Instance = nullptr;

    std::vector<ComboLevel> optimizedAllComboLevelList = ComboLevelTables::OptimizedComboLevels();
    int optimizedMaxComboNum = 0;
    bool optimizedBaseComboTimerEnableState = true;
    float optimizedInitialPaintingIntervalTime = 10;
    bool optimizedComboCoinBagExistState = false;
    float optimizedBaseComboTimer = 0;

    void Awake() override;
    void OnDestroy() override;

    // A new table (counts 0, best 0); sourceType 1 then reads the model's ".combo" file.
    void LoadOptimizedComboData(int sourceType);
    // Writes the ".combo" file, reports "best_combo", raises the mode's best combo ever and
    // reports it as "best_combo_2D" / "best_combo_3D".
    void SaveOptimizedComboData();
    void DeleteOptimizedComboData();

    static std::string CurrentComboFilePath();
};

}  // namespace kiln
