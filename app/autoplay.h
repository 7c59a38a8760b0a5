#pragma once
// A player that needs no person: it opens a model through the host, waits for the appearance
// animation, selects each colour on the palette and taps every voxel of it where the voxel
// shows on the screen, turning the model with a drag when some voxels of the colour face away.
#include <string>
#include <vector>

namespace engine {
class Harness;
}

namespace kiln::app {

struct AutoplayResult {
    int taps = 0;
    int turns = 0;
    int unreachable = 0;  // voxels no view showed to a tap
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
