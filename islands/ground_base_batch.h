#pragma once
// The cells' own squares drawn together: one mesh per distinct cell material, made in the
// chessboard's space from each cell's square as it stands. Each cell keeps its own renderer and
// material as the record of its look; its renderer is switched off while the batch draws it.
// Build again after a cell's own look changes.
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kiln {

class GroundNode;

class GroundBaseBatch {
public:
    // Replaces the batch objects under `chessboard` (named "GroundBase") with new ones.
    static void Build(engine::Transform& chessboard, const std::vector<GroundNode*>& cells);
    // The batch objects under `chessboard` (one per material), in order of first use.
    static std::vector<engine::GameObject*> Objects(engine::Transform& chessboard);
};

}  // namespace kiln
