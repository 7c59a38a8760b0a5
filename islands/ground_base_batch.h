#pragma once
// The cells' own squares drawn together: one mesh per distinct cell material, made in the
// chessboard's space from each cell's square as it stands. Each cell keeps its own renderer and
// material as the record of its look; its renderer is switched off while the batch draws it.
// Build again after a cell's own look changes.
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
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

// The overlays of the placed models' footprints drawn together: one mesh of every cell overlay
// that shows the occupied look, in the chessboard's space. A cell's overlay renderer is off while
// the batch draws it and on in every other look (the previews of a model being moved draw
// themselves). Cells report a change of their overlay; the mesh is made again before the frame
// is drawn, and only then.
class GroundOverlayBatch : public engine::Component {
public:
    static constexpr const char* kObjectName = "OccupiedOverlays";

    // The batch object under `chessboard` for `cells`, drawn with `occupiedLook`; each cell is
    // told of it.
    static GroundOverlayBatch* Create(engine::Transform& chessboard, const std::vector<GroundNode*>& cells,
                                      const std::shared_ptr<engine::Material>& occupiedLook);

    void MarkDirty() { dirty_ = true; }
    // Makes the mesh again when a cell changed since the last time.
    void Refresh();
    void LateUpdate() override { Refresh(); }
    // Overlays in the mesh (four vertices each).
    int OverlayCount() const;

private:
    std::vector<GroundNode*> cells_;
    std::shared_ptr<engine::Mesh> mesh_;
    bool dirty_ = true;
};

}  // namespace kiln
