#pragma once
// The painting controller's tools and combo services, served by the tools' singletons of the
// scene (ToolController, PropertyManager, ComboController, OptimizedComboManager; a missing one
// is skipped), and its tap interceptors: a tap on a voxel goes to the bomb, then to the
// bucket, before it paints.
#include "painting/painting_services.h"

namespace kiln {

class GameController;

class ToolServices : public PaintingTools {
public:
    void RecordLastPaintingTime() override;
    void RefreshPropBadges() override;
    void RefreshPropBadge(ToolKind tool) override;
    void SetPropLooksInteractable(bool interactable) override;
    void SetHintPropLookInteractable(bool interactable) override;
    void ExitBucketMode() override;
    void SetPropertyTutorialEnable(bool enable) override;
    void SetPropertyTutorialTimerEnableState(bool enable) override;
    void ToolPanelAnimReset() override;
    void DynamicRefreshBadge(ToolKind tool, int startNum, int endNum) override;
};

class ComboServices : public PaintingCombo {
public:
    void InitCombo() override;
    void RefreshCurrentComboNum() override;
    int GetMaxComboNumber() override;
    void SetCurrentComboPanelState(bool state) override;
    void SetComboCountDownBarState(bool state) override;
    void SaveComboData() override;
    void DeleteComboData() override;
    void LoadComboData(int sourceType) override;
};

// Gives the controller both services and the two tap interceptors.
void InstallToolServices(GameController& gc);

}  // namespace kiln
