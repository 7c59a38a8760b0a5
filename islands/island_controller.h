#pragma once
// The island scene's model side: the names of the finished, placed and candidate models, the
// editing state, the selected model and the operations on it (the buttons and the gestures'
// entry rules), the looks, the drag plane, and the scene save.
//
// What the scene arranges around it (the camera rig, the candidate list, the panels' widgets)
// is reached through the hooks below; without them the follow-ups run at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mv_main_chunk.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "islands/island_materials.h"
#include "islands/model_operation_panel.h"
#include "islands/placing_data.h"

namespace engine {
class GameObject;
class Texture2D;
class Transform;
struct Ray;
}  // namespace engine

namespace kiln {

class Island;
class PlacingVoxelModel;
class IslandBuyChessboardAreaDialog;
class IslandResouceNotEnoughDialog;

class IslandController : public engine::Component {
public:
    static inline IslandController* Instance = nullptr;
    // Layers of placed models and of the drag plane.
    static constexpr int kModelLayer = 10;
    static constexpr int kGroundLayer = 11;
    static constexpr int kModelLayerMask = 1 << kModelLayer;
    static constexpr int kGroundLayerMask = 1 << kGroundLayer;
    static constexpr int kTotalIslandNum = 2;

    GameState gameState = GameState::Free;
    Island* currentIsland = nullptr;
    PlacingVoxelModel* currentSelectedModel = nullptr;
    IslandMaterials::GroundNodeMaterials groundNodeMaterialArray;
    IslandMaterials::ModelMaterials modelMaterialArray;
    // The drag plane on the layer "Ground" (made in Awake when unset).
    engine::GameObject* ground = nullptr;
    ModelOperationPanel modelOperationPanel;

    std::vector<std::string> placedModelNameList;
    std::vector<std::string> paintCompletedTemplateNameList;
    std::vector<std::string> validTemplateNameList;
    std::string placedModelListDataPath;
    std::string thumbnailFolderPath;
    std::string modelFolderPath;

    // Island gestures (switched off while models load or a new one is made).
    bool islandGestureEnabled = true;
    // The camera rig's model-dragging flag.
    bool modelDraggingFlag = false;
    // The bottom panel's states: 1 the bottom panel shows, 2 hidden, 3 the candidate list shows.
    int lastPanelState = 1;
    int currentPanelState = 1;
    // The development switch: the island's add-coins button and frame-rate text show.
    bool testFlag = false;
    // One island dialog at a time, under this parent (the scene's dialog panel).
    bool isShowDialog = false;
    engine::Transform* dialogParent = nullptr;

    // ---- hooks of the scene ----
    // The camera eases to the model and runs the follow-up when there.
    std::function<void(PlacingVoxelModel&, std::function<void()>)> focusCamera;
    // The candidate list: slide in / out, a name back in its list view, and every checked item
    // taken out once the list is gone.
    std::function<void()> slideCandidateListOut;
    std::function<void(const std::string&)> candidateReturned;
    // The panel switch: the bottom panel back after the model panel hides.
    std::function<void()> panelSwitch;

    void Awake() override;
    void OnDestroy() override;

    // ---- names and files ----
    void GetPlacedModelListDataPath();
    void LoadPlacedModelListData();
    void SavePlacedModelListData();
    void DeletePlacedModelListData();
    void PlacedModelNameListAddItem(const std::string& name);
    void PlacedModelNameListRemoveItem(const std::string& name);
    void ValidTemplateNameListAddItem(const std::string& name);
    void ValidTemplateNameListRemoveItem(const std::string& name);
    static std::string GetCompletedTemplateNames();
    static std::vector<std::string> AnalysisCompletedTemplateNameList(const std::string& names);
    // paintCompletedTemplateNameList from the host, validTemplateNameList = those not placed.
    void RefreshTemplateNameLists();
    void GetModelThumbnailFolderPath();
    // The finished model's main chunk, or null (logged) when its file cannot be read.
    std::shared_ptr<MVMainChunk> AnalysisMainChunkInfoByModelName(const std::string& modelName) const;
    std::shared_ptr<engine::Texture2D> GetTextureFromFile(const std::string& modelName) const;
    static std::vector<uint8_t> ReadPNG(const std::string& path);
    static int GetIslandNewLogoClickedState(int islandIndex);
    // "IslandNewLogoClick<index>" = 1: the player has been to that island (no "new" badge).
    static void SetIslandNewLogoClicked(int islandIndex);
    // "VideoNumNeeded<index>" = 0 for the given island, or for every island (-1): all are open.
    static void SetVideoNumNeeded(int islandIndex = -1);
    // Any model being made is discarded, one being moved goes back, the selection is cleared.
    void PrepareForExittingIsland();
    void SaveDataOnExitIsland();
    static std::string PlacedModelCountProperty(int islandIndex) {
        return "place_model_num_" + std::to_string(islandIndex);
    }

    // ---- choosing a candidate ----
    // The candidate toggle turned on. False when nothing was made (unreadable file, or no free
    // spot: then the unlock flow runs).
    bool ChooseCandidate(const std::string& modelName);

    // ---- selection and operations ----
    void OnPlacingVoxelModelSelected(PlacingVoxelModel& model);
    void SetNewCurrentSelectedModel(PlacingVoxelModel& model, std::function<void()> followUp);
    void MainCameraFocusToVoxel(PlacingVoxelModel& model, std::function<void()> followUp);
    void ModelCreatingOperationStart();
    void ModelEdittingOperationStart();
    void ModelFreeOperationStart();
    void ModelFreeOperationEnd();
    void RefreshOperationButtons();

    // The placed model a ray meets first (against the layer "Model"), or null.
    static PlacingVoxelModel* ModelUnder(const engine::Ray& ray, float maxDistance);

    // Gesture entry rules: a long press or a one-finger pan starting on `hit` (null: no model
    // under the finger) at `hitPoint`; a tap on a ground cell.
    void OnModelLongPressStart(PlacingVoxelModel* hit, const engine::Vector3& hitPoint);
    void OnSingleFingerPanStart(PlacingVoxelModel* hit, const engine::Vector3& hitPoint);
    void OnGroundCellTapped(int row, int column);

    void OnPlacingVoxelModelStartDrag(const engine::Vector3& hitPoint);
    void OnPlacingVoxelModelDragging(const engine::Ray& ray, float maxDistance);
    void OnPlacingVoxelModelEndDrag();
    void SetGroundPosition(float height);
    void ResetGroundPosition();

    void OnPlaceButtonClick();
    void OnRotateButtonClick();
    void ModelRotateOperationEnd();
    void OnCancelButtonClick();
    void OnDeleteButtonClick();
    void OnZoomInOutButtonClick(int d);
    void OnTranslateButtonClick();

    // ---- dialogs ----
    IslandBuyChessboardAreaDialog* OpenBuyDialog(int sourceType, int price, bool enough);
    IslandResouceNotEnoughDialog* OpenResourceNotEnoughDialog(int resourceType);

    void SendModelBehaviour(const std::string& action) const;

private:
    void Deselect();
    void HideModelPanelWithSwitch();
    // Cells freed, removed from the island and the placed names, offered again, destroyed.
    void DiscardSelectedModel();
    int IslandIndex() const;
};

}  // namespace kiln
