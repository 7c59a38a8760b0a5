#pragma once
// What a scripted session needs of the island scene: the host's opening of it, and where its
// cells and the models on them are on the screen.
#include <string>

namespace engine {
class Harness;
}

namespace kiln::app {

// Sends the host's "EntryIslandScene" with `source` and runs frames until the island is shown
// and takes gestures (at most 5 s of game time).
bool OpenIslandScene(engine::Harness& h, const std::string& source);
// The screen point (top-left origin, as in a screenshot) of the cell's centre, or with `model`
// of the model standing on the cell; false with the reason.
bool IslandCellOnScreen(int row, int column, bool model, float& sx, float& sy, std::string& why);

}  // namespace kiln::app
