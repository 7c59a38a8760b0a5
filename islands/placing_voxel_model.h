#pragma once
// A finished model standing on an island: its footprint of cells, whether it is placed or being
// positioned, its quarter turns and size steps, and the looks that show whether the place it
// is at is allowed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/voxel_model_base_info.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace engine {
class BoxCollider;
class MeshCollider;
class MeshRenderer;
struct Ray;
}  // namespace engine

namespace kiln {

class GroundNode;
class Island;
struct PlacingVoxelModelForJson;

class PlacingVoxelModel : public engine::Component {
public:
    static constexpr float kRotateSpeed = 540.0f;  // degrees per second

    Island* belongedIsland = nullptr;
    std::string modelName;
    bool selectedState = false;
    int positionState = 0;  // 1 placed, 0 being positioned
    int rotationState = 0;  // quarter turns 0..3
    int scaleState = 1;
    float baseShrinkScale = 0;
    int baseSizeX = 1, baseSizeZ = 1;
    float baseHeight = 0;
    int sizeX = 1, sizeZ = 1;
    float height = 0;
    int maxSizeX = 0, maxSizeZ = 0;
    engine::Vector2Int currentStartIndex;  // x the row, y the column
    // The cells previewed or claimed, lower-left first, rows outer, columns inner.
    std::vector<GroundNode*> groundNodeList;
    // What the model was when it last claimed cells.
    engine::Vector2Int lastOccupyStartIndex;
    int lastOccupyBaseX = 1, lastOccupyBaseZ = 1, lastOccupyRotateState = 0, lastOccupyScaleState = 1;
    // Whether the snapshot above was ever taken (a model restored floating has none yet).
    bool hasOccupied = false;

    engine::BoxCollider* selfBoxCollider = nullptr;
    engine::MeshCollider* selfMeshCollider = nullptr;
    engine::Vector3 selfBoxColliderBaseSize{1, 1, 1};
    engine::Vector3 selfBoxColliderBaseCenter{0, 0, 0};
    // The model's mesh renderers: the first holds the first mesh, the others the rest.
    std::vector<engine::MeshRenderer*> selfMeshRenderers;
    engine::Tween punchScaleTweener;

    bool rotateState = false;
    float rotateSpeed = kRotateSpeed;
    float angleCounter = 0;
    float realAngle = 0;
    std::function<void()> rotateCompleteCallback;

    engine::Vector3 dragOffset;
    engine::Vector3 realtimeModelPosition, realtimeModelLocalPosition;
    engine::Vector2Int realtimeStartIndex, lastStartIndex;
    engine::Vector3 leftDownSquareLocalPosition;
    engine::Vector2 limitCoordinate;
    // Whether the footprint's current look is the valid one (the model's colour follows it).
    bool validLook = true;

    void Update() override;

    // ---- state ----
    void InitState();
    void InitStateFromSavedData();
    void CopyProperty(const PlacingVoxelModelForJson& record);
    void SetModelName(const std::string& name) { modelName = name; }
    void SetBaseSize(const VoxelModelBaseInfo& info);
    int GetSize(int axis) const { return axis == 0 ? sizeX : sizeZ; }
    void SetMaxSize(int x, int z);

    // ---- cells ----
    void PreOccupyArea(engine::Vector2Int start, bool moveModel);
    void OccupyArea(engine::Vector2Int start);
    // Claims at the current start cell, with the selection pulse.
    void OccupyCurrentArea();
    void OccupyLastOccupyArea();
    void ReleaseArea(engine::Vector2Int start);
    void ReleaseLastOccupyArea();
    void RecoverAllGroundNodeState();
    void ClearAllGroundNodeState();
    bool AllGroundNodeValidCheck() const;
    int GetGroundNodeIndex(const GroundNode* node) const;

    // ---- turning and sizing ----
    bool RotateEnableStateCheck() const;
    engine::Vector2Int GetRotatedStartIndex() const;
    void StartRotate(std::function<void()> callback);
    bool ZoomInEnableStateCheck() const;
    bool ZoomOutEnableStateCheck() const { return scaleState > 1; }
    void ZoomInOut(int d);
    bool ChessboardAreaValidJudgeForZoomIn(engine::Vector2Int start, engine::Vector2Int size) const;

    // ---- dragging ----
    void StartDrag(const engine::Vector3& hitPoint);
    // One update of a drag along `ray` (from the camera through the finger) against the ground.
    void IsDragging(const engine::Ray& ray, float maxDistance);
    void EndDrag();

    // ---- looks and colliders ----
    void PlaySelectedPlacedAnim();
    void SetBoxCollider(engine::BoxCollider* box);
    void BoxColliderSetProperty();
    void SetMeshCollider(engine::MeshCollider* mesh);
    void SetColliderEnableState(int state);
    void SetModelMaterial(bool valid);
    // The local turn for the current rotationState.
    void ApplyRotation();

private:
    void RecomputeSizes();
    void MoveTo(engine::Vector2Int start);
    std::vector<GroundNode*> FootprintCells(engine::Vector2Int start) const;
};

}  // namespace kiln
