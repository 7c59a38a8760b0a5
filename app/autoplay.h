#pragma once
// A player that needs no person: it opens a model through the host, waits for the appearance
// animation, selects each colour on the palette and taps every voxel of it where the voxel
// shows on the screen, turning the model with a drag when some voxels of the colour face away.
// What no turn shows (the inside of a hollow model, a voxel deep in a tunnel) it finds with the
// hint button: the hint turns the camera to a view of the voxel, or paints it by itself when no
// view of the model reaches it.
#include <string>
#include <vector>

namespace engine {
class Harness;
}

namespace kiln::app {

struct AutoplayResult {
    int taps = 0;
    int turns = 0;
    int hints = 0;        // presses of the hint button
    int hintPainted = 0;  // voxels the hint painted because no view reaches them
    int unreachable = 0;  // voxels left unpainted at the end
    bool finished = false;
    std::vector<std::string> screenshots;
};

// The screen point (top-left origin) where the voxel's centre shows, and whether a tap there
// hits that voxel (nothing covers it).
bool VoxelTapPoint(int x, int y, int z, float& sx, float& sy, bool& reachable);
// True once the open model can be painted.
bool ModelPaintable();
// Runs the scene until the model it was asked to open can be painted: first until the scene
// has loaded it or shown that it cannot, then for as long as its reveal takes (taller models
// reveal for longer). "" when paintable; otherwise what happened, in one line.
std::string WaitUntilModelPaintable(engine::Harness& h, const std::string& file);

// Plays the model that is open until every colour is finished (or no tap reaches the rest),
// saving screenshots into `outDir`: numbered, half painted, painted.
AutoplayResult PaintOpenModel(engine::Harness& h, const std::string& outDir);

}  // namespace kiln::app
