/*
 * Opens the island scene with the host's own message and turns the place of a cell or model into a
 * point that a script can tap.
 */
#include "app/island_script.h"

#include "engine/core/application.h"
#include "engine/host/message_receiver.h"
#include "engine/testing/harness.h"
#include "islands/island_controller.h"
#include "islands/island_scene_controller.h"

namespace kiln::app {

bool OpenIslandScene(engine::Harness& h, const std::string& source) {
    engine::SendMessage("KilnNativeMethod", "EntryIslandScene", source);
    // The scene comes up over later frames, so both singletons and the current island are tested
    // together.
    const bool shown = h.RunUntil([] { return IslandSceneController::Instance && IslandController::Instance &&
                                              IslandController::Instance->currentIsland; },
                                  5.0);
    if (!shown) return false;
    // The saved models come in and the candidate list slides up.
    h.RunFor(0.6);
    // An island that is shown but still refuses gestures counts as not opened.
    return IslandController::Instance->islandGestureEnabled;
}

bool IslandCellOnScreen(int row, int column, bool model, float& sx, float& sy, std::string& why) {
    IslandSceneController* scene = IslandSceneController::Instance;
    if (!scene) {
        why = "the island scene is not open";
        return false;
    }
    engine::Vector2 p;
    if (!(model ? scene->ModelScreenPoint(row, column, p, why) : scene->CellScreenPoint(row, column, p, why))) return false;
    sx = p.x;
    // Scene points count y from the bottom: 300 on a screen 1000 high becomes 700.
    sy = float(engine::Screen::height()) - p.y;
    return true;
}

}  // namespace kiln::app
