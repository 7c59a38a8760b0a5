#pragma once
// One ground cell of an island: its place, whether its area is open and a model stands on it,
// its own look (a checkerboard) and the overlay laid over a footprint.
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "islands/island_materials.h"

namespace engine {
class MeshRenderer;
class Transform;
}  // namespace engine

namespace kiln {

class GroundOverlayBatch;
class PlacingVoxelModel;

class GroundNode : public engine::Component {
public:
    // Overlay looks.
    static constexpr int kOverlayHidden = 0;
    static constexpr int kOverlayPreview = 1;
    static constexpr int kOverlayOccupied = 2;

    int rowIndex = 0;
    int columnIndex = 0;
    bool isUnlocked = false;
    bool isOccupied = false;
    PlacingVoxelModel* belongedModel = nullptr;
    // The overlay: the second child; the cell's own look: the first child.
    engine::Transform* upperTransform = nullptr;
    engine::MeshRenderer* baseRenderer = nullptr;
    engine::MeshRenderer* upperRenderer = nullptr;
    // The five cell materials (the controller's); none: the looks are left as they are.
    const IslandMaterials::GroundNodeMaterials* materials = nullptr;
    // Draws the occupied overlays of the island together; none: the overlay draws itself.
    GroundOverlayBatch* overlayBatch = nullptr;

    // The overlay's current look and whether it shows.
    int overlayState = kOverlayHidden;
    bool overlayValid = true;
    bool OverlayShown() const;

    void Awake() override;

    void SetBaseRendererMaterial(const std::shared_ptr<engine::Material>& material);
    void SetUpperRendererMaterial(const std::shared_ptr<engine::Material>& material);
    // 0 hides the overlay; 1 shows it (when `shown`) in the valid or invalid look; 2 shows it
    // (when `shown`) in the occupied look.
    void SetMaterial(int stateIndex, bool shown, bool valid);
    void EnterPreOccupyState(bool shown, bool valid, const engine::Vector3& scale, const engine::Vector3& position);
    // Back to the resting look after a preview left the cell.
    void ExitPreOccupyState();
    void SetState(bool occupied, PlacingVoxelModel* model, bool shown, const engine::Vector3& scale,
                  const engine::Vector3& position);
    // Free, no model, overlay hidden at scale 1 and height 0.01.
    void ResetState();

    // The overlay's place and scale for a footprint of sizeX x sizeZ cells drawn from its
    // lower-left cell, and for every other cell.
    static engine::Vector3 FootprintOverlayScale(int sizeX, int sizeZ) { return {float(sizeX), float(sizeZ), 1}; }
    static engine::Vector3 FootprintOverlayPosition(int sizeX, int sizeZ) {
        return {(float(sizeX) - 1) * 0.5f, 0.01f, (float(sizeZ) - 1) * 0.5f};
    }
    static constexpr engine::Vector3 kRestScale{1, 1, 1};
    static constexpr engine::Vector3 kRestPosition{0, 0.01f, 0};

private:
    // Tells the batch of a change of the overlay; a look the batch does not draw shows at once.
    void OverlayChanged();
    void PlaceOverlay(const engine::Vector3& scale, const engine::Vector3& position);
};

}  // namespace kiln
