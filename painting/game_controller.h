#pragma once
// The controller of the painting scene ("Main"): opens the model the host selected (a voxel
// model through the importer, a picture through GameController2D), restores its progress,
// builds the palette bar, and turns taps, long presses and drags into paint. One per scene,
// reached through `instance`.
//
// Its work is split over a few files by concern:
//   game_controller.cpp   scene start, opening a model, a tap and painting a voxel, the
//                         fixed-step work, leaving for home, pause, the small operations
//   palette_bar.cpp       the palette bar, the colour toggles and the colour switches
//   drag_paint.cpp        long press and drag painting
//   paint_effects.cpp     particles from the pools and vibration
//   appearance.cpp        the animation that reveals a freshly opened model
//   completion.cpp        the completion steps and reward, OK and the completion rendering,
//                         the share panel's exits (back to painting, home, island, next model)
//
// The gesture routing of the scene reaches it as a PaintingGestureTarget (gates and the voxel
// ray cast are the router's); the camera rig through a CameraLink. Subsystems built on top of
// the painting scene (tools, combo, capture, AR, analytics) serve it through `services`
// (painting_services.h).
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/voxel_layer.h"
#include "core/voxel_data_model.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/host/message_receiver.h"
#include "engine/input/gesture.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/physics/raycast_hit.h"
#include "input/painting_gesture_target.h"
#include "painting/paint_progress.h"
#include "painting/painting_services.h"

namespace engine {
class Animator;
class Button;
class Camera;
class GameObject;
class Material;
class RectTransform;
class Text;
class Toggle;
class ToggleGroup;
class Transform;
class UiImage;
}  // namespace engine

namespace kiln {

class CameraLink;
class ColorToggle;
class FaderControl;
class GameController2D;
class MVVoxModel;
class ParticlePooler;
class ButtonShaker;
class SwitchColorBarController;

// The host reaches the controller by name ("GameController") with two messages:
// "EnterNextItemMethod" (the next model offered) and "CheckPermissionCallback".
class GameController : public engine::Component, public PaintingGestureTarget, public engine::MessageReceiver {
public:
    static constexpr int modelLayer = kVoxelLayer;
    static constexpr int modelLayerMask = kVoxelLayerMask;
    // gameState: painting, the completion rendering under way, the share panel shown (the
    // numbers other parts read).
    enum GameState : int { kPainting = 0, kCompletionRendering = 1, kSharePanelShown = 2 };
    // Index of a tool mode (bomb or bucket) in currentColorIndex: every voxel lit, none paints.
    static constexpr int kToolModeColorIndex = -2;
    // The particle pools.
    enum Pool { kTapPool = 0, kDragPool = 1, kLongPressPool = 2, kHintPool = 3 };
    // Widths of the palette bar: per toggle and the margin.
    static constexpr float kToggleStride = 162.0f;
    static constexpr float kBarMargin = 30.0f;

    static inline GameController* instance = nullptr;

    // What the subsystems on top of the painting scene serve it (filled in when the game is put
    // together; a service left out is null and its accessor below does nothing).
    PaintingServices services;
    PaintingTools& tools();
    PaintingCombo& combo();
    PaintingCapture& capture();
    CompletionRecorder& recorder();
    PaintingAnalytics& analytics();
    ARPreview& ar();
    // The share panel's actions; null when the capture is not part of the program.
    PaintingShare* share() { return services.share.get(); }

    // ---- scene references (set by the scene) ----
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::RectTransform> bottomContent;  // holds the colour toggles (with a ToggleGroup)
    engine::Ref<engine::GameObject> inGameGroup;
    engine::Ref<engine::GameObject> shareGroup;
    std::vector<engine::Color> backgroundColors;
    engine::Ref<engine::GameObject> renderingPanel;
    engine::Ref<engine::GameObject> renderingFinishedPanel;
    std::array<engine::Ref<ParticlePooler>, 4> poolers;
    engine::Ref<engine::GameObject> captureFrameCanvas;
    engine::Ref<engine::UiImage> OKBtnImage;
    engine::Ref<engine::UiImage> restColorIndicator;
    engine::Ref<engine::Text> restLabel;
    engine::Ref<engine::Animator> _resetTextAni;
    engine::Ref<engine::GameObject> restColorPanel;  // with an Animator
    engine::Template colorToggleTemplate;
    engine::Ref<engine::GameObject> switchColorPanel;
    engine::Ref<engine::RectTransform> switchColorContent;
    engine::Ref<engine::Button> switchColorButton;
    engine::Ref<SwitchColorBarController> switchColorBarController;
    engine::Ref<engine::UiImage> switchColorButtonIcon;
    engine::Ref<engine::GameObject> paintCompleteParticle;  // with a PaintCompleteParticle
    engine::Ref<FaderControl> fade;
    engine::Template voxelTemplate;
    engine::Ref<engine::GameObject> planeObject;
    std::shared_ptr<engine::Material> correctMat;  // painted voxels
    std::shared_ptr<engine::Material> initMat;     // unpainted voxels
    engine::Ref<engine::GameObject> lightMode3D;
    engine::Ref<engine::GameObject> lightMode2D;
    engine::Ref<engine::GameObject> toolPanel;
    engine::Ref<engine::Button> hintButton;
    engine::Ref<engine::Toggle> bombButton;
    engine::Ref<engine::Button> bucketButton;
    engine::Ref<engine::UiImage> redPacketCloseButtonBG;
    engine::Ref<engine::GameObject> dummyGo;
    // Shown when the model file cannot be opened (the back button stays usable).
    engine::Ref<engine::GameObject> loadFailedPanel;

    // Development switches (off in the shipped scene).
    bool isBatch = false;
    bool isTestMode = false;
    bool isDebugMode = false;

    // ---- state ----
    std::shared_ptr<VoxelDataModel> voxelDataModel = std::make_shared<VoxelDataModel>();
    engine::Ref<MVVoxModel> voxModel;
    engine::Ref<engine::GameObject> modelRoot;
    engine::Ref<GameController2D> controller2D;
    std::string currentFilename;
    bool is2DMode = false;
    bool isInTutorial = false;
    int gameState = kPainting;
    int currentColorIndex = 0;
    int lastSelectIndex = 0;
    bool enableTapping = true;
    bool voxfileLoaded = false;
    bool isVibrate = true;
    bool paintCompleteAccountState = false;
    // The tool mode that is on (the bomb or the bucket: the next tap on a voxel uses it), or
    // none while painting colour by colour.
    std::optional<ToolKind> activeTool;
    bool IsToolActive(ToolKind tool) const { return activeTool == tool; }
    bool isDragPainting = false;
    bool switchColorPanelDisplayed = false;
    bool autoSetTextureValue = true;
    engine::Ref<ButtonShaker> btnShaker;
    engine::Ref<engine::UiImage> backBtnImage;
    float startTime = 0;
    float lastPaintedTime = 0;
    std::string capturedImagePath, capturedVideoPath, hdPicName;
    std::string nextModelPath, nextIconPath;
    int isNextTemplate = 0;
    int rewardType = int(ToolRewardType::Hint);  // the tool of the tool reward dialog (ToolRewardType)
    // A uniform integer 0..999 for the completion reward (tests replace it).
    std::function<int()> rewardRandom;
    int bombDiameterSize3D = 9;
    int bombDiameterSize2D = 10;
    float lastBombRemindTime = 0, lastHintRemindTime = 0;
    bool isFirstBombRemindTriggered = false, isFirstHintRemindTriggered = false;
    engine::RaycastHit raycastHit;
    std::string lastraycastHitName;  // the voxel last handed to PaintCube by drag painting
    std::deque<engine::Vector2> movePoints;
    // The progress rules and flags of the open model (templateResetState,
    // templateProgressState, validPaintOperateionState live here).
    PaintProgress progress;

    GameController();
    ~GameController() override;

    // The camera rig the controller talks to; StillCameraLink until another is set.
    CameraLink& camera();
    void SetCameraLink(std::unique_ptr<CameraLink> link);

    // ---- lifecycle ----
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // ---- opening a model ----
    // False (nothing built, the failure panel shown) when the file cannot be opened.
    bool LoadVoxelModel(const std::string& filePath, bool allPainted);
    bool Load3DVoxel(const std::string& filePath, bool allPainted);
    void AddPlane();
    void LoadPaintedInfo();

    // ---- painting ----
    // Paints the hit voxel if it has the selected colour; onComplete runs only when it was
    // painted now.
    void PaintCube(const engine::RaycastHit& hit, const std::function<void()>& onComplete);
    // A tap at a screen point, with the tap's gates and ray cast (for callers without the
    // gesture router: the desktop's scripted play and tests).
    void OnTap(engine::Vector2 screenPoint);
    void OnTap(const engine::Gesture& gesture) { OnTap(gesture.position); }
    // A long press at a screen point, with its gates.
    void OnLongPress(engine::Vector2 screenPoint);
    void OnLongPress(const engine::Gesture& gesture) { OnLongPress(gesture.position); }
    // A drag update: its state, where the finger is and how far it moved since the last update.
    void OnDragPaint(engine::GestureState state, engine::Vector2 position, engine::Vector2 delta);
    void OnDragPaint(const engine::Gesture& g) { OnDragPaint(g.state, g.position, g.delta); }
    void EnableDragRecognizer(const std::string& recogName, bool enabled);
    engine::Routine ContinuousPaintRoutine();

    // ---- buttons ----
    void OnBackHome();
    void ZoomInModel();
    void FilpModel();
    void ResetCamera(bool playSound);

    // ---- small operations ----
    void SetOKBtnStatus(bool shouldPlayParticle);
    void SetMaxZoom();
    void SetLight();
    void RefreshRestLableText();
    int GetCurrentRestColorCount() const;
    void VibrateDevice();
    void RefreshInGameCanvas();
    void StopPoolerParticle();
    void UpdatePropButtonStateForTutorial();
    bool GetIslandTutorialShowedState() const;
    void SetIslandTutorialShowedState(bool state);
    // Deletes the recorded completion video, if any.
    void DeleteVideoFiles();
    // The tutorial's guided steps are over (true when the scene has no tutorial).
    static bool IsTutorialComplete();

    // ---- palette bar and colour switches (palette_bar.cpp) ----
    void SetupSwitchColorPalette(const Palette& colors);
    void ReloadColorPalette() { SetupSwitchColorPalette(*voxelDataModel->palette); }
    void UpdateColorBarBackgroundColor();
    void HilightCurrentColor();
    void HighlightCurrentSwitchColor();
    void SetColorToggleOK(int colorIndex, bool ok);
    void UpdateCompleteStateForCurrentToggle();
    void SetToogleInitAniamtionState(ColorToggle& toggle);
    engine::Routine SelectNextColorRoutine(bool tipEnable);
    ColorToggle* SelectColorToggleByColorIndex(int colorIndex);
    void SelectColorToggle(int colorIndex);
    void OnSwitchColorButtonClick();
    void OpenSwitchColorPannel(bool state);
    void OnSelectSwitchColor(const engine::Color& colour, int colorIndex);
    void OnResetToggleValueChanged(bool isOn);
    void ResetSwitchColor(int index);
    void ReplaceVoxelColor(int index, const engine::Color& colour);
    engine::Routine SwitchColorToggleRoutine(int colorIndex, engine::Color colour);
    // The switch allowance of the open model (N_switchCount, default DefaultSwitchColorCount).
    void LoadSwitchColorCount();
    // The palette toggle of a colour (its object is named after the index), or null.
    ColorToggle* ToggleOf(int colorIndex) const;
    // The colour a number shows: its switch colour when recoloured, else the palette's.
    engine::Color DisplayColor(int colorIndex) const;
    bool IsColorSwitched(int colorIndex) const;
    // The toggle listener.
    void OnColorToggleValueChanged(ColorToggle& toggle, bool isOn);
    // Every palette toggle, in bar order.
    std::vector<ColorToggle*> PaletteToggles() const;

    // ---- completion and next model (completion.cpp) ----
    // The completion steps (from SetOKBtnStatus when every colour is finished): the
    // celebration and the completion dialog when shouldPlayParticle, the tools switched off.
    // They run once per model opened.
    void PaintComplete(bool shouldPlayParticle);
    // The coins of a first completion (the dialog pays them doubled).
    int CalculateRewardCoinNum();
    // The reward for a model of `totalVoxels` with the random number r (0..999).
    static int RewardCoinNum(int totalVoxels, int r);
    int GetModelStarNum() const { return 3; }
    void OnOK();
    void CheckPermissionCallback(const std::string& returnCode);
    void RecordVideo();
    engine::Routine RecordVideoRoutine1();
    // Reveals one voxel of the rendering (scale 0, active, then scaled to 1 with a back ease);
    // false when it has no object.
    bool RevealVoxel(MVVoxel v);
    void OnCaptureEnd(const std::string& path);
    engine::Routine FinishRenderingRoutine();
    void OnBackToGame();
    void RestorePaint();
    void OnBackHomeDirectly();
    void SwitchToIslandScene(int islandButtonType);
    void EnterNextItemMethod(const std::string& info);
    void OnClickNextTemplateBtn();
    void LoadNextModel(const std::string& modelPath);
    engine::Routine LoadNextModelRoutine(std::string modelPath);
    // ResetRemindStatus of the interface: the tool reminders start over from now.
    void ResetRemindStatus();

    // ---- effects (paint_effects.cpp) ----
    void PlayParticle(const engine::Vector3& position, engine::GameObject* particle, bool shouldChangeColor,
                      bool repeat, engine::Transform* parentTransform);
    engine::Routine DestroyEffectRoutine(engine::Ref<engine::GameObject> particle);
    // Takes a particle from pool `pool` and plays it at the position, tinted, not repeating.
    void PlayPoolParticle(int pool, const engine::Vector3& position);
    void StopPool(int pool);

    // ---- appearance (appearance.cpp) ----
    void ShowAppearAnimation();

    // ---- PaintingGestureTarget ----
    bool IsTappingEnabled() const override { return enableTapping; }
    bool IsToolModeOn() const override { return activeTool.has_value(); }
    bool IsAllColorFinished() const override { return voxelDataModel->IsAllColorFinished(); }
    bool IsDragPainting() const override { return isDragPainting; }
    bool IsModelLoaded() const override { return voxfileLoaded; }
    bool IsInTutorial() const override { return isInTutorial; }
    bool IsARPreviewActive() const override;
    void OnTapVoxel(const engine::RaycastHit& hit) override;
    void OnTapIntercepted(const engine::RaycastHit& hit) override;
    void OnLongPressVoxel(const engine::RaycastHit& hit) override;
    void OnDragPaintPoint(engine::Vector2 screenPosition) override;
    void OnDragPaintEnded() override;

private:
    void SetToolButtonsInteractable(bool interactable);
    void SetHintButtonInteractable(bool interactable);
    void ShowLoadFailed(const std::string& filePath);
    void StartDragPainting(const engine::RaycastHit& hit);
    engine::Routine EnableTappingAfter(float seconds);
    void AfterAppearance();
    engine::Ref<engine::GameObject> BackButton() const;
    engine::Ref<engine::GameObject> OkButton() const;

    // The progress rules reach the scene through this.
    class ProgressScene : public PaintProgress::Scene {
    public:
        explicit ProgressScene(GameController& gc) : gc_(gc) {}
        void SaveComboData() override;
        void DeleteComboData() override;
        void LoadComboData(int sourceType) override;
        void CaptureStillImg(const std::string& modelName) override;
        void ShowPaintedVoxel(MVVoxel v, engine::GameObject& voxelObject) override;
        void SetOKBtnStatus(bool shouldPlayParticle) override;
        void ReplaceVoxelColor(int32_t colorIndex, int32_t switchIndex) override;

    private:
        GameController& gc_;
    };
    ProgressScene progressScene_{*this};
    std::unique_ptr<CameraLink> camera_;
    // The completion steps ran for the open model (a tap on a finished model starts nothing).
    bool completionHandled_ = false;
    // OK was pressed and the host refused its permission: the rendering waits for an answer.
    bool awaitingPermission_ = false;
    bool backShown_ = true;
    float backAlpha_ = 1.0f;
};

}  // namespace kiln
