/*
 * Moves a model between floating over the grid with a preview and holding cells, and keeps its
 * transform, material and colliders in line with that. PreOccupyArea() draws a preview,
 * OccupyArea() claims cells and ReleaseArea() turns a claim back into a preview; turning, zooming
 * and dragging all end in one of the first two. groundNodeList holds the cells touched last, so it
 * has to be undone before the footprint changes hands. Sizes derive from the base sizes and
 * scaleState through RecomputeSizes(), which must run before cells are looked up.
 */
#include "islands/placing_voxel_model.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/renderer.h"
#include "islands/ground_node.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/placing_data.h"

namespace kiln {

// ---- state ----

void PlacingVoxelModel::InitState() {
    selectedState = false;
    positionState = 0;
    rotationState = 0;
    transform().SetLocalRotation(engine::Quaternion::identity());
    groundNodeList.clear();
    BoxColliderSetProperty();
    SetColliderEnableState(positionState);
}

// Copies no sizes, so SetBaseSize() has to supply them before InitStateFromSavedData() looks up
// the footprint.
void PlacingVoxelModel::CopyProperty(const PlacingVoxelModelForJson& r) {
    modelName = r.modelName;
    selectedState = r.selectedState;
    positionState = r.positionState;
    rotationState = r.rotationState;
    currentStartIndex = r.startIndex;
}

void PlacingVoxelModel::SetBaseSize(const VoxelModelBaseInfo& info) {
    baseSizeX = info.baseSizeX;
    baseSizeZ = info.baseSizeZ;
    baseHeight = info.baseHeight;
    baseShrinkScale = info.baseShrinkScale;
    scaleState = info.scaleState;
    RecomputeSizes();
}

// Run this after any change to the base sizes or scaleState. A 2 by 3 base at scale 2 gives sizeX
// 4 and sizeZ 6. The drag limit depends on the footprint, so it is refreshed here too, but without
// an island it keeps its old value.
void PlacingVoxelModel::RecomputeSizes() {
    sizeX = baseSizeX * scaleState;
    sizeZ = baseSizeZ * scaleState;
    height = baseHeight * float(scaleState);
    transform().SetLocalScale(engine::Vector3{1, 1, 1} * float(scaleState));
    if (belongedIsland) limitCoordinate = belongedIsland->GetAreaLimitCoordinate(sizeX, sizeZ);
}

void PlacingVoxelModel::SetMaxSize(int x, int z) {
    maxSizeX = x;
    maxSizeZ = z;
}

void PlacingVoxelModel::ApplyRotation() {
    transform().SetLocalRotation(engine::Quaternion::Euler(0, float(rotationState) * 90.0f, 0));
}

void PlacingVoxelModel::InitStateFromSavedData() {
    // Only the transform is turned here. Update() swaps the base sizes at each quarter turn, so
    // the sizes given for a saved model are expected to be in their turned form already.
    ApplyRotation();
    groundNodeList.clear();
    if (positionState == 1) {
        OccupyArea(currentStartIndex);
        PlaySelectedPlacedAnim();
    } else {
        PreOccupyArea(currentStartIndex, true);
    }
    BoxColliderSetProperty();
    SetColliderEnableState(positionState);
}

// ---- cells ----

std::vector<GroundNode*> PlacingVoxelModel::FootprintCells(engine::Vector2Int start) const {
    std::vector<GroundNode*> cells;
    if (!belongedIsland) return cells;
    // sizeZ counts rows and sizeX counts columns. With start (4, 5), sizeX 3 and sizeZ 2, the
    // cells are rows 4 to 5 and columns 5 to 7, beginning at (4, 5), (4, 6). Cells for which
    // Node() gives null are left out, so a list shorter than sizeX * sizeZ tells the callers that
    // the footprint is incomplete.
    for (int r = start.x; r < start.x + sizeZ; ++r)
        for (int c = start.y; c < start.y + sizeX; ++c)
            if (GroundNode* n = belongedIsland->Node(r, c)) cells.push_back(n);
    return cells;
}

// The position depends on positionState, so callers set that before moving the model.
void PlacingVoxelModel::MoveTo(engine::Vector2Int start) {
    if (belongedIsland)
        transform().SetPosition(belongedIsland->GetPlacingVoxelModelPosition(start, sizeX, sizeZ, height, positionState));
}

void PlacingVoxelModel::RecoverAllGroundNodeState() {
    for (GroundNode* n : groundNodeList) n->ExitPreOccupyState();
    groundNodeList.clear();
}

// Resets cells this model has claimed; for a mere preview use RecoverAllGroundNodeState(), which
// does not reset the cells.
void PlacingVoxelModel::ClearAllGroundNodeState() {
    for (GroundNode* n : groundNodeList) n->ResetState();
    groundNodeList.clear();
}

void PlacingVoxelModel::PreOccupyArea(engine::Vector2Int start, bool moveModel) {
    // The old preview goes first, because old and new footprints can overlap and a later exit
    // would wipe the shared cells' new preview.
    RecoverAllGroundNodeState();
    std::vector<GroundNode*> cells = FootprintCells(start);
    bool valid = int(cells.size()) == sizeX * sizeZ;
    // A cell this model itself occupies counts as taken here, which is why a placed model clears
    // its claim before it previews.
    for (const GroundNode* n : cells) valid = valid && !n->isOccupied && n->isUnlocked;
    for (size_t i = 0; i < cells.size(); ++i) {
        // The first cell carries one overlay stretched over the whole footprint; the rest get the
        // resting scale and position.
        if (i == 0)
            cells[i]->EnterPreOccupyState(true, valid, GroundNode::FootprintOverlayScale(sizeX, sizeZ),
                                          GroundNode::FootprintOverlayPosition(sizeX, sizeZ));
        else
            cells[i]->EnterPreOccupyState(false, valid, GroundNode::kRestScale, GroundNode::kRestPosition);
    }
    groundNodeList = std::move(cells);
    SetModelMaterial(valid);
    // During a drag moveModel is false, so currentStartIndex keeps the last settled cell and
    // EndDrag() can go back to it.
    if (moveModel) {
        MoveTo(start);
        currentStartIndex = start;
    }
}

// Claims the footprint without testing whether its cells are free; AllGroundNodeValidCheck() is
// the test for that. It removes an earlier preview but does not reset an earlier claim, so a
// placed model needs ClearAllGroundNodeState() first.
void PlacingVoxelModel::OccupyArea(engine::Vector2Int start) {
    RecoverAllGroundNodeState();
    // Set before MoveTo() and the collider calls below, which all depend on it.
    positionState = 1;
    groundNodeList = FootprintCells(start);
    for (size_t i = 0; i < groundNodeList.size(); ++i) {
        if (i == 0)
            groundNodeList[i]->SetState(true, this, true, GroundNode::FootprintOverlayScale(sizeX, sizeZ),
                                        GroundNode::FootprintOverlayPosition(sizeX, sizeZ));
        else
            groundNodeList[i]->SetState(true, this, false, GroundNode::kRestScale, GroundNode::kRestPosition);
    }
    SetModelMaterial(true);
    MoveTo(start);
    BoxColliderSetProperty();
    SetColliderEnableState(positionState);
    currentStartIndex = start;
    // This snapshot is what OccupyLastOccupyArea() restores. Base sizes and rotation are saved
    // together because a quarter turn changes both.
    lastOccupyStartIndex = start;
    lastOccupyBaseX = baseSizeX;
    lastOccupyBaseZ = baseSizeZ;
    lastOccupyRotateState = rotationState;
    lastOccupyScaleState = scaleState;
    hasOccupied = true;
}

void PlacingVoxelModel::OccupyCurrentArea() {
    OccupyArea(currentStartIndex);
    PlaySelectedPlacedAnim();
}

void PlacingVoxelModel::ReleaseArea(engine::Vector2Int start) {
    // The claim must be reset before the preview is drawn, as these cells belong to the model. The
    // snapshot from OccupyArea() stays, so the placement can still be restored.
    ClearAllGroundNodeState();
    positionState = 0;
    groundNodeList = FootprintCells(start);
    for (size_t i = 0; i < groundNodeList.size(); ++i) {
        if (i == 0)
            groundNodeList[i]->EnterPreOccupyState(true, true, GroundNode::FootprintOverlayScale(sizeX, sizeZ),
                                                   GroundNode::FootprintOverlayPosition(sizeX, sizeZ));
        else
            groundNodeList[i]->EnterPreOccupyState(false, true, GroundNode::kRestScale, GroundNode::kRestPosition);
    }
    SetModelMaterial(true);
    MoveTo(start);
    BoxColliderSetProperty();
    SetColliderEnableState(positionState);
    currentStartIndex = start;
}

void PlacingVoxelModel::ReleaseLastOccupyArea() { ReleaseArea(lastOccupyStartIndex); }

void PlacingVoxelModel::OccupyLastOccupyArea() {
    // A quarter turn under way ends where the snapshot says.
    rotateState = false;
    angleCounter = 0;
    // The pending callback is dropped without being called.
    rotateCompleteCallback = nullptr;
    if (!hasOccupied) {
        // Never placed (restored floating): it stays floating where it is.
        PreOccupyArea(currentStartIndex, true);
        return;
    }
    // Sizes are restored before OccupyArea() measures the footprint. A model placed as 2 by 3 and
    // then turned to 3 by 2 while floating gets back 2 by 3 and its old rotation.
    baseSizeX = lastOccupyBaseX;
    baseSizeZ = lastOccupyBaseZ;
    scaleState = lastOccupyScaleState;
    RecomputeSizes();
    rotationState = lastOccupyRotateState;
    ApplyRotation();
    OccupyArea(lastOccupyStartIndex);
}

// Judges the cells listed by the last preview or claim, not a fresh lookup. An incomplete
// footprint fails on the count alone.
bool PlacingVoxelModel::AllGroundNodeValidCheck() const {
    if (int(groundNodeList.size()) != sizeX * sizeZ) return false;
    for (const GroundNode* n : groundNodeList)
        if (n->isOccupied || !n->isUnlocked) return false;
    return true;
}

int PlacingVoxelModel::GetGroundNodeIndex(const GroundNode* node) const {
    auto it = std::find(groundNodeList.begin(), groundNodeList.end(), node);
    return it == groundNodeList.end() ? -1 : int(it - groundNodeList.begin());
}

// ---- turning and sizing ----

engine::Vector2Int PlacingVoxelModel::GetRotatedStartIndex() const {
    if (!belongedIsland) return currentStartIndex;
    // The turn keeps the centre in place, so the new start cell is worked out from the centre and
    // the current sizes. Update() therefore calls this after swapping and recomputing them.
    const engine::Vector3 centre = belongedIsland->GetLocalPositionToChessboard(transform().position());
    return belongedIsland->GetChessboardSquareIndex(belongedIsland->GetModelBaseSquareLocalPosition(centre, sizeX, sizeZ));
}

bool PlacingVoxelModel::RotateEnableStateCheck() const {
    // A square footprint covers the same cells after a quarter turn.
    if (sizeX == sizeZ) return true;
    if (!belongedIsland) return false;
    const int turnedX = sizeZ, turnedZ = sizeX;
    const engine::Vector3 centre = belongedIsland->GetLocalPositionToChessboard(transform().position());
    const engine::Vector2Int start = belongedIsland->GetChessboardSquareIndex(
        belongedIsland->GetModelBaseSquareLocalPosition(centre, turnedX, turnedZ));
    // The bounds test has to come before the loop, which uses the result of Node() without a null
    // check.
    if (start.x < 0 || start.y < 0 || start.x + turnedZ > belongedIsland->chessboardRow ||
        start.y + turnedX > belongedIsland->chessboardColumn)
        return false;
    for (int r = start.x; r < start.x + turnedZ; ++r)
        for (int c = start.y; c < start.y + turnedX; ++c) {
            const GroundNode* n = belongedIsland->Node(r, c);
            // The model's own cells do not block it, since the turned footprint usually overlaps
            // the present one.
            if (n->isOccupied && n->belongedModel != this) return false;
        }
    return true;
}

void PlacingVoxelModel::StartRotate(std::function<void()> callback) {
    rotateCompleteCallback = std::move(callback);
    angleCounter = 0;
    rotateState = true;
}

void PlacingVoxelModel::Update() {
    if (!rotateState) return;
    const float step = rotateSpeed * engine::Time::deltaTime();
    // At 540 degrees per second and 0.02 s a frame, each step is 10.8 degrees. Eight frames reach
    // 86.4, and the ninth would pass 90, so it turns only the remaining 3.6 and finishes the
    // quarter.
    if (angleCounter + step < 90.0f) {
        realAngle = step;
        transform().Rotate(engine::Vector3::up(), step, engine::Transform::Space::Self);
        angleCounter += step;
        return;
    }
    realAngle = 90.0f - angleCounter;
    transform().Rotate(engine::Vector3::up(), realAngle, engine::Transform::Space::Self);
    angleCounter = 0;
    // Base sizes follow the board's axes, so a quarter turn exchanges them: 2 by 3 becomes 3 by 2.
    // Four turns bring rotationState from 3 back to 0.
    std::swap(baseSizeX, baseSizeZ);
    rotationState = (rotationState + 1) % 4;
    rotateState = false;
    ApplyRotation();  // exactly the quarter, whatever the frame steps added up to
    RecomputeSizes();
    const engine::Vector2Int start = GetRotatedStartIndex();
    if (positionState == 1) {
        ClearAllGroundNodeState();
        OccupyArea(start);
    } else {
        PreOccupyArea(start, true);
    }
    // The callback is moved out and the member emptied before the call, so that a callback which
    // starts another turn does not have its new callback erased.
    if (auto done = std::move(rotateCompleteCallback)) {
        rotateCompleteCallback = nullptr;
        done();
    }
}

// size.x counts columns and size.y rows. As in the rotation check, the bounds come first because
// Node() is used unchecked, and the model's own cells are allowed.
bool PlacingVoxelModel::ChessboardAreaValidJudgeForZoomIn(engine::Vector2Int start, engine::Vector2Int size) const {
    if (!belongedIsland || start.x < 0 || start.y < 0 || start.x + size.y > belongedIsland->chessboardRow ||
        start.y + size.x > belongedIsland->chessboardColumn)
        return false;
    for (int r = start.x; r < start.x + size.y; ++r)
        for (int c = start.y; c < start.y + size.x; ++c) {
            const GroundNode* n = belongedIsland->Node(r, c);
            if (!n->isUnlocked || (n->isOccupied && n->belongedModel != this)) return false;
        }
    return true;
}

bool PlacingVoxelModel::ZoomInEnableStateCheck() const {
    const int next = scaleState + 1;
    // The larger footprint keeps the same start cell and grows towards higher rows and columns.
    // With a 2 by 3 base and a limit of 4 by 6, scale 1 may go to 2, but scale 2 may not go to 3,
    // which needs 6 by 9. The default limits of 0 refuse any zoom until SetMaxSize() is called.
    const engine::Vector2Int size{baseSizeX * next, baseSizeZ * next};
    if (size.x > maxSizeX || size.y > maxSizeZ) return false;
    return ChessboardAreaValidJudgeForZoomIn(currentStartIndex, size);
}

void PlacingVoxelModel::ZoomInOut(int d) {
    // A placed model frees its own cells; one being positioned only takes its preview away
    // (the cells under a preview may belong to another model).
    if (positionState == 1) ClearAllGroundNodeState();
    else RecoverAllGroundNodeState();
    // Zooming out stops at 1, so the footprint cannot shrink to nothing.
    scaleState = std::max(1, scaleState + d);
    RecomputeSizes();
    if (positionState == 1) OccupyArea(currentStartIndex);
    else PreOccupyArea(currentStartIndex, true);
    // PreOccupyArea() leaves the box alone, yet its padding depends on the scale, so it is
    // refreshed here.
    BoxColliderSetProperty();
}

// ---- dragging ----

void PlacingVoxelModel::StartDrag(const engine::Vector3& hitPoint) {
    // Keeps the distance from the model's origin to the grabbed point, so the model does not jump
    // to the finger on the first update.
    dragOffset = hitPoint - transform().position();
    // The ground is set to the grab height for the drag's raycasts; EndDrag() undoes this, so each
    // start needs its end.
    if (IslandController* c = belongedIsland ? belongedIsland->Controller() : IslandController::Instance)
        c->SetGroundPosition(hitPoint.y);
    lastStartIndex = currentStartIndex;
    realtimeStartIndex = currentStartIndex;
}

void PlacingVoxelModel::IsDragging(const engine::Ray& ray, float maxDistance) {
    if (!belongedIsland) return;
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray, hit, maxDistance, IslandController::kGroundLayerMask)) return;
    engine::Vector3 local = belongedIsland->GetLocalPositionToChessboard(hit.point - dragOffset);
    // limitCoordinate holds the lower bounds, with y used for z, and the upper bounds mirror them:
    // -3 allows -3 to 3. The values must not be positive, since std::clamp needs low <= high.
    local.x = std::clamp(local.x, limitCoordinate.x, -limitCoordinate.x);
    local.z = std::clamp(local.z, limitCoordinate.y, -limitCoordinate.y);
    realtimeModelLocalPosition = local;
    realtimeModelPosition = belongedIsland->GetWorldPositionFromChessboard(local);
    transform().SetPosition(realtimeModelPosition);
    leftDownSquareLocalPosition = belongedIsland->GetModelBaseSquareLocalPosition(local, sizeX, sizeZ);
    realtimeStartIndex = belongedIsland->GetChessboardSquareIndex(leftDownSquareLocalPosition);
    // The model follows the finger smoothly, while the preview is redrawn only when the start cell
    // changes.
    if (realtimeStartIndex != lastStartIndex) {
        PreOccupyArea(realtimeStartIndex, false);
        lastStartIndex = realtimeStartIndex;
    }
}

void PlacingVoxelModel::EndDrag() {
    // The list still describes the preview at lastStartIndex. A valid place is snapped to and
    // becomes the current one; otherwise a model dragged from (2, 2) to a blocked (5, 7) returns
    // to (2, 2).
    if (AllGroundNodeValidCheck()) PreOccupyArea(lastStartIndex, true);
    else PreOccupyArea(currentStartIndex, true);
    if (IslandController* c = belongedIsland ? belongedIsland->Controller() : IslandController::Instance) {
        c->ResetGroundPosition();
        c->RefreshOperationButtons();
    }
}

// ---- looks and colliders ----

void PlacingVoxelModel::PlaySelectedPlacedAnim() {
    // A pulse still running is left to finish, so quick repeated calls do not stack.
    if (punchScaleTweener.IsActive()) return;
    punchScaleTweener = engine::Tween::PunchScale(transform(), {0.15f, 0.15f, 0.15f}, 0.15f, 10, 1.0f);
}

void PlacingVoxelModel::SetBoxCollider(engine::BoxCollider* box) {
    selfBoxCollider = box;
    if (box) {
        // The original box is remembered because BoxColliderSetProperty() computes from it each
        // time; working from the current size would add the padding again and again.
        selfBoxColliderBaseSize = box->size();
        selfBoxColliderBaseCenter = box->center();
    }
}

void PlacingVoxelModel::BoxColliderSetProperty() {
    if (!selfBoxCollider) return;
    // A floating model gets a box that reaches lower while its top stays put. At scale 2 the
    // height grows by 0.25 and the centre drops by 0.125, so the bottom sinks 0.25 locally, or 0.5
    // once scaled. Dividing by the scale keeps that 0.5 constant, and the minimum of 1 avoids
    // dividing by zero. A placed model has no padding.
    const float p = float(positionState), k = float(std::max(1, scaleState));
    selfBoxCollider->SetSize({1, selfBoxColliderBaseSize.y + (1 - p) * 0.5f / k, 1});
    selfBoxCollider->SetCenter({0, selfBoxColliderBaseCenter.y - (1 - p) * 0.25f / k, 0});
}

void PlacingVoxelModel::SetMeshCollider(engine::MeshCollider* mesh) {
    selfMeshCollider = mesh;
    if (mesh) mesh->convex = true;
}

void PlacingVoxelModel::SetColliderEnableState(int state) {
    // The box serves a floating model and the mesh a placed one, so the two are not enabled
    // together.
    if (selfBoxCollider) selfBoxCollider->SetEnabled(state == 0);
    if (selfMeshCollider) selfMeshCollider->SetEnabled(state == 1);
}

void PlacingVoxelModel::SetModelMaterial(bool valid) {
    // The flag is stored even if there is no controller to supply materials. Entry 0 of the array
    // is the valid look and entry 1 the invalid one.
    validLook = valid;
    IslandController* c = belongedIsland ? belongedIsland->Controller() : IslandController::Instance;
    if (!c) return;
    for (engine::MeshRenderer* r : selfMeshRenderers)
        if (r) r->SetMaterial(c->modelMaterialArray[valid ? 0 : 1]);
}

}  // namespace kiln
