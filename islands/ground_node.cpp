/*
 * Keeps one ground cell's occupancy and the overlay laid over it. State changes go through
 * SetMaterial for the look and then PlaceOverlay for scale and position; each reports a real
 * change through OverlayChanged, which marks the island's shared overlay batch for a new mesh.
 * With no batch set, the overlay's own renderer does the drawing.
 */
#include "islands/ground_node.h"

#include "engine/core/game_object.h"
#include "engine/render/renderer.h"
#include "islands/ground_base_batch.h"
#include "islands/placing_voxel_model.h"

namespace kiln {

void GroundNode::Awake() {
    engine::Transform& t = transform();
    // Child order is the contract here: the base look comes first, the overlay second. Slots that
    // are already set are kept.
    if (t.childCount() > 0 && !baseRenderer) baseRenderer = t.GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
    if (t.childCount() > 1 && !upperTransform) {
        upperTransform = t.GetChild(1);
        upperRenderer = upperTransform->gameObject().GetComponent<engine::MeshRenderer>();
    }
}

bool GroundNode::OverlayShown() const { return upperTransform && upperTransform->gameObject().activeSelf(); }

void GroundNode::SetBaseRendererMaterial(const std::shared_ptr<engine::Material>& material) {
    if (baseRenderer) baseRenderer->SetMaterial(material);
}

void GroundNode::SetUpperRendererMaterial(const std::shared_ptr<engine::Material>& material) {
    if (upperRenderer) upperRenderer->SetMaterial(material);
}

void GroundNode::OverlayChanged() {
    if (!overlayBatch) return;
    overlayBatch->MarkDirty();
    // The batch makes its mesh later, so a look it does not draw must have its own renderer on
    // now. A shown occupied overlay is left alone, as the batch draws that one.
    if (upperRenderer && !(overlayState == kOverlayOccupied && OverlayShown())) upperRenderer->SetEnabled(true);
}

void GroundNode::SetMaterial(int stateIndex, bool shown, bool valid) {
    const int lastState = overlayState;
    const bool lastShown = OverlayShown();
    overlayState = stateIndex;
    overlayValid = valid;
    bool show = false;
    if (stateIndex == kOverlayPreview) {
        show = shown;
        if (materials) SetUpperRendererMaterial((*materials)[valid ? 2 : 3]);
    } else if (stateIndex == kOverlayOccupied) {
        show = shown;
        if (materials) SetUpperRendererMaterial((*materials)[4]);
    }
    if (upperTransform) upperTransform->gameObject().SetActive(show);
    // Compared against the values read before SetActive. A preview that only flips between valid
    // and invalid is not reported, since the batch draws no previews.
    if (lastState != overlayState || lastShown != OverlayShown()) OverlayChanged();
}

void GroundNode::PlaceOverlay(const engine::Vector3& scale, const engine::Vector3& position) {
    if (!upperTransform) return;
    if (upperTransform->localScale() == scale && upperTransform->localPosition() == position) return;
    upperTransform->SetLocalScale(scale);
    upperTransform->SetLocalPosition(position);
    OverlayChanged();
}

void GroundNode::EnterPreOccupyState(bool shown, bool valid, const engine::Vector3& scale,
                                     const engine::Vector3& position) {
    SetMaterial(kOverlayPreview, shown, valid);
    PlaceOverlay(scale, position);
}

void GroundNode::ExitPreOccupyState() {
    // One overlay covers a whole footprint, and the first cell of the model's list carries it. For
    // 3 x 2 cells it is scaled to (3, 2, 1) and shifted to (1, 0.01, 0.5), the footprint's middle
    // seen from that cell. The model's other cells stay occupied with their overlay hidden.
    if (isOccupied && belongedModel && !belongedModel->groundNodeList.empty() &&
        belongedModel->groundNodeList.front() == this) {
        SetMaterial(kOverlayOccupied, true, true);
        PlaceOverlay(FootprintOverlayScale(belongedModel->sizeX, belongedModel->sizeZ),
                     FootprintOverlayPosition(belongedModel->sizeX, belongedModel->sizeZ));
        return;
    }
    SetMaterial(isOccupied ? kOverlayOccupied : kOverlayHidden, false, true);
    PlaceOverlay(kRestScale, kRestPosition);
}

void GroundNode::SetState(bool occupied, PlacingVoxelModel* model, bool shown, const engine::Vector3& scale,
                          const engine::Vector3& position) {
    belongedModel = model;
    isOccupied = occupied;
    SetMaterial(occupied ? kOverlayOccupied : kOverlayHidden, shown, true);
    PlaceOverlay(scale, position);
}

void GroundNode::ResetState() { SetState(false, nullptr, false, kRestScale, kRestPosition); }

}  // namespace kiln
