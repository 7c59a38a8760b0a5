/*
 * This resets, loads, saves and deletes the finer combo table of the model that is open. Every
 * file operation first asks for the path, and an empty path, meaning no controller or no file
 * name, makes it skip the file. A load starts from a new table, so nothing carries over from the
 * model before.
 */
#include "tools/optimized_combo_manager.h"

#include "engine/core/singleton.h"
#include "painting/game_controller.h"
#include "painting/paint_data_io.h"
#include "tools/combo_controller.h"
#include "tools/combo_files.h"
#include "host/tga_event.h"

namespace kiln {

void OptimizedComboManager::Awake() { engine::RegisterSingleton(this, Instance); }

void OptimizedComboManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string OptimizedComboManager::CurrentComboFilePath() {
    const GameController* gc = GameController::instance;
    if (!gc || gc->currentFilename.empty()) return "";
    return ComboFiles::OptimizedComboFilePath(PaintDataIO::PadFolder(), PaintDataIO::ModelName(gc->currentFilename));
}

void OptimizedComboManager::LoadOptimizedComboData(int sourceType) {
    optimizedMaxComboNum = 0;
    optimizedAllComboLevelList = ComboLevelTables::OptimizedComboLevels();
    if (sourceType != 1) return;
    const std::string path = CurrentComboFilePath();
    if (!path.empty()) {
        // Read fills a local, so the best combo stays 0 when reading fails.
        int32_t best = optimizedMaxComboNum;
        if (ComboFiles::Read(path, best, optimizedAllComboLevelList)) optimizedMaxComboNum = best;
    }
}

void OptimizedComboManager::SaveOptimizedComboData() {
    const std::string path = CurrentComboFilePath();
    if (path.empty()) return;
    ComboFiles::Write(path, optimizedMaxComboNum, optimizedAllComboLevelList);
    TGAEvent::SetUserProperty("best_combo", optimizedMaxComboNum);
    const bool picture = ComboController::CurrentIs2DMode();
    // The mode's property reports what RaiseBestCombo returns, while "best_combo" above reports
    // this table's own number.
    const int32_t best = ComboFiles::RaiseBestCombo(picture, optimizedMaxComboNum);
    TGAEvent::SetUserProperty(picture ? "best_combo_2D" : "best_combo_3D", best);
}

void OptimizedComboManager::DeleteOptimizedComboData() {
    const std::string path = CurrentComboFilePath();
    if (!path.empty()) ComboFiles::Delete(path);
}

}  // namespace kiln
