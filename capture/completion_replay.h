#pragma once
// Paints the open model to the end without a finger, colour by colour, for the tools that make
// a model's completion video or thumbnail (kiln video, the benchmarks) and for tests. The video
// itself is the painting scene's own completion rendering (GameController::OnOK, then
// RecordVideoRoutine1), the same one a player's OK starts:
//
//   CompletionReplay::PaintAllColourByColour(*GameController::instance);
//   GameController::instance->OnOK();
//   ... frames until gameState is 2; the video's path is in capturedVideoPath ...

namespace kiln {

class GameController;

class CompletionReplay {
public:
    // Paints every voxel of the open model through GameController::PaintCube, colour by colour
    // in the palette's order. Returns the voxels painted.
    static int PaintAllColourByColour(GameController& gc);
};

}  // namespace kiln
