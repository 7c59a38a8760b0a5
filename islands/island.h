#pragma once
// One island: its square grid of ground cells divided into areas that open with coins, the
// lock table and its file, the models placed on it and its layout file.
//
// Rows run along the chessboard's local z axis, columns along local x; the grid is centred on
// the chessboard's origin. A grid position is written (row, column); a footprint size is
// (size along x = columns, size along z = rows).
#include <memory>
#include <string>
#include <vector>

#include "core/mv_main_chunk.h"
#include "core/voxel_model_base_info.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/math/vector.h"
#include "islands/placing_data.h"

namespace engine {
class GameObject;
}

namespace kiln {

class ChessboardAreaMask;
class GroundNode;
class IslandController;
class PlacingVoxelModel;

class Island : public engine::Component {
public:
    // Which island this is (0 or 1) and the objects it builds under (made in Awake when unset).
    int islandIndex = 0;
    engine::GameObject* chessboard = nullptr;
    engine::GameObject* chessboardAreas = nullptr;
    engine::GameObject* voxelModels = nullptr;
    // The controller that holds the looks, the names and the editing state (IslandController::
    // Instance when unset).
    IslandController* controller = nullptr;

    // Grid parameters.
    int chessboardRow = 9;
    int chessboardColumn = 9;
    float chessboardNodeSize = 1.0f;
    int areaRowNum = 3;
    int areaColumnNum = 3;

    // Grid state.
    std::vector<GroundNode*> allGroundNodeArray;  // [row * chessboardColumn + column]
    float chessboardLocalXMin = 0;
    float chessboardLocalZMin = 0;
    std::vector<ChessboardAreaMask*> allChessboardAreaArray;  // [areaRow * areaColumnNum + areaColumn]
    std::vector<int> allChessboardAreaLockStateArray;         // the same order; 1 unlocked
    int unlockedChessboardAreaNum = 0;
    bool chessboardAreaRendererState = true;
    // The area a tap or a full grid offered to unlock.
    ChessboardAreaMask* currentSelectedArea = nullptr;
    // Masks are never drawn while the capture panel is open.
    bool captureShareState = false;

    // The models on the island, in the order they were created or loaded.
    std::vector<PlacingVoxelModel*> allPlacingVoxelModelList;

    std::string placingDataPath;
    std::string chessboardAreaLockDataPath;

    void Awake() override;

    // Lock table, cells, area masks: the island's build order.
    void Build();
    IslandController* Controller() const;

    // ---- files ----
    void GetPlacingDataPath();
    void LoadChessboardAreaLockData();
    void SaveChessboardAreaLockData();
    // Reads the layout file and starts LoadPlacingModelFromSavedData. A file that cannot be
    // read as an island layout is kept beside it as "<name>.damaged" (logged) and the island
    // starts empty, so the next save cannot overwrite what the player had.
    void LoadPlacingData();
    engine::Routine LoadPlacingModelFromSavedData(PlacingVoxelModelListForJson data);
    // The same steps at once (no waits): what the routine does between its gesture switches.
    void RestorePlacingModels(const PlacingVoxelModelListForJson& data);
    void SavePlacingData();
    void DeletePlacingData();

    // ---- grid ----
    void CreatChessboard();
    void CreatChessboardAreas();
    bool ChessboardDividingReasonabilityCheck() const;
    GroundNode* Node(int row, int column) const;
    int AreaLockState(int areaRow, int areaColumn) const;
    // Whether a footprint of `size` (x columns, y rows) at `start` (x row, y column) stands on
    // free, unlocked cells inside the grid.
    bool ChessboardAreaValidJudgement(engine::Vector2Int start, engine::Vector2Int size) const;
    // The first start cell (rows, then columns, ascending) where the model's footprint fits: the
    // model gets its preview there and moves to it.
    bool FindValidGroundNodes(PlacingVoxelModel& model);
    // Whether a footprint of length x width fits anywhere (rows from the top down).
    bool ValidGroundNodesExistCheck(int length, int width) const;

    engine::Vector2Int GetChessboardSquareIndex(const engine::Vector3& localPoint) const;
    bool SquareIndexValidCheck(int row, int column) const;
    engine::Vector3 GetLocalPositionToChessboard(const engine::Vector3& worldPoint) const;
    engine::Vector3 GetWorldPositionFromChessboard(const engine::Vector3& localPoint) const;
    engine::Vector3 CellLocalCentre(int row, int column) const;
    // (x, z): the local centre of a width x height footprint pushed into the lower-left corner.
    engine::Vector2 GetAreaLimitCoordinate(int width, int height) const;
    engine::Vector3 GetModelBaseSquareLocalPosition(const engine::Vector3& centre, int sizeX, int sizeZ) const;
    engine::Vector3 GetPlacingVoxelModelPosition(engine::Vector2Int start, int sizeX, int sizeZ, float height,
                                                 int positionState) const;
    float GetChessboardDiagonalDistance() const;

    // ---- areas ----
    ChessboardAreaMask* GetNextLockedChessboardArea() const;
    // Offers the selected area for its price: source 0 a tap on its mask, 1 a full grid.
    void TryToUnlockCurrentSelectedChessboardArea(int sourceType);
    void UnlockCurrentSelectedChessboardArea();
    bool AllChessboardAreasUnlockedJudge() const;
    void SetAllChessboardAreaRendererState(bool state);
    // The user property of the unlocked area count: "unlock_area_num" for island 0,
    // "unlock_area_num_<index>" for the others.
    std::string UnlockAreaPropertyName() const;

    // ---- models ----
    // Size data of a model newly taken from the candidate list: a 1 x 1 footprint, shrunk to
    // fit 0.6 of a cell across and 0.9 of a cell high.
    VoxelModelBaseInfo GetModelBaseInfoFromMainChunk(const MVMainChunk& chunk) const;
    // Builds the placed-model object from the chunk: every mesh of the model under it.
    PlacingVoxelModel* BuildPlacingModelObject(MVMainChunk& chunk, const VoxelModelBaseInfo& info);
    // A model taken from the candidate list: positioned at the first free spot and selected.
    PlacingVoxelModel* CreatNewVoxelModel(const std::string& modelName, MVMainChunk& chunk,
                                          const VoxelModelBaseInfo& info);
    void AllPlacingVoxelModelListRemoveItem(PlacingVoxelModel* model);
    void SendPlacedModelCount() const;

    // ---- spins (islands/island_spin.cpp) ----
    bool rotateState = false, rotateEndlessState = false;
    float rotateSpeed = 0, rotateEndlessSpeed = 0;  // degrees per second
    float angleCounter = 0;
    void Update() override;
    // One lap about the island's own up axis.
    void RotateOneLap(float speed);
    void RotateEndlessStart(float speed);
    void RotateEndlessStop();
    // The island is turned (its local yaw beyond 0.1 degrees).
    bool CheckRotateState() const;
    // Eases the island's turn back to none, the short way (ease-out sine).
    void SelfRotateToIdentity(float duration);
};

}  // namespace kiln
