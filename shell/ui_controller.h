#pragma once
// The painting scene's interface root (one per scene, UIController::Instance): the buttons and
// panels other parts of the scene show, hide and move; every dialog of the scene, opened
// through one delayed loader and one dialog-shown flag; and a few behaviours of its own: the
// zoom toggle of the reset-camera button, the island buttons with the one-time island tutorial
// prompt, the rating prompt and the share panel's promotion link.
//
// Guarded openers do nothing while `isShowDialog` is set (the request is not queued) and set
// it otherwise; the dialog clears it when it is destroyed. What the interface needs of the
// painting scene comes through `painting` (the shell sits below the painting controller).
//
// Settings (read once from the environment when set):
//   promotionConfigUrl    $KILN_PROMOTION_CONFIG_URL: where the promotion configuration (a JSON
//                         object with "clickUrl") is fetched; empty: nothing is fetched
//   promotionFallbackUrl  $KILN_PROMOTION_FALLBACK_URL: the promotion address when the fetch
//                         fails or gives none
//   appStoreUrl           $KILN_APP_STORE_URL: the game's store page opened by the rating prompt
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"

namespace engine {
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace engine

namespace kiln {

class UIController : public engine::Component {
public:
    static inline UIController* Instance = nullptr;

    static constexpr std::string_view kCommentKey = "commetKey";
    static constexpr float kShareIslandButtonStep = 325.0f;

    struct Settings {
        std::string promotionConfigUrl;
        std::string promotionFallbackUrl;
        std::string appStoreUrl;
    };
    static Settings& settings();

    // What the interface asks of the painting scene, which implements it (the completion flow
    // gives it one). Without one, the interface acts as for a scene that is painting, in 3D,
    // with nothing else to do.
    class PaintingLink {
    public:
        virtual ~PaintingLink() = default;
        virtual int GameState() const { return 0; }
        virtual int RewardType() const { return 0; }
        virtual void SetRewardType(int type) {}
        virtual void SetInTutorial(bool on) {}
        virtual void ResetRemindStatus() {}
        virtual bool Is2DMode() const { return false; }
        virtual bool IsARMode() const { return false; }
        virtual bool IsTestMode() const { return false; }
        // The best combo of this visit (the first-completion dialog shows it).
        virtual int MaxComboNumber() const { return 0; }
        // A completion dialog closed: the completion state is cleared.
        virtual void CompletionDialogClosed() {}
        virtual void ZoomInModel() {}
        virtual void ResetCamera() {}
        // A tool badge counts from one count to another (the reward dialog's type: 0 hint, 1 bomb).
        virtual void DynamicRefreshBadge(int type, int startNum, int endNum) {}
    };
    std::unique_ptr<PaintingLink> paintingLink;
    PaintingLink& painting() const;

    bool isShowDialog = false;

    // ---- widgets (set by the scene) ----
    engine::Ref<engine::GameObject> arBtn;
    engine::Ref<engine::GameObject> instagramShareLink;
    engine::Ref<engine::GameObject> shareText;
    engine::Ref<engine::GameObject> resetCameraBtn;
    engine::Ref<engine::GameObject> hintBtn;
    engine::Ref<engine::GameObject> shareHomeBtn;
    engine::Ref<engine::GameObject> bombBtn;
    engine::Ref<engine::GameObject> bucketBtn;
    engine::Ref<engine::GameObject> backBtn;
    engine::Ref<engine::GameObject> okBtn;
    engine::Ref<engine::GameObject> shareIslandButton;
    engine::Ref<engine::GameObject> paintIslandButton;
    engine::Ref<engine::GameObject> nextModelBtn;
    engine::Ref<engine::GameObject> topBar;
    engine::Ref<engine::GameObject> paintMaskPanel;
    engine::Ref<engine::UiImage> resetBtnImage;
    engine::Ref<engine::GameObject> shareRedPacket;  // the promotion button of the share panel
    engine::Ref<engine::GameObject> inGameMaskPanel;
    engine::Ref<engine::GameObject> paintAllButton;
    engine::Ref<engine::GameObject> totalVoxelNumPanel;
    engine::Ref<engine::Text> totalVoxelNumText;
    engine::Ref<engine::GameObject> islandTutorialCanvas;
    engine::Ref<engine::GameObject> islandBulletinPanel;
    engine::Ref<engine::GameObject> islandTutorialButton;

    // ---- dialog templates ----
    engine::Template tutorialTitleDialogTemplate;
    engine::Template paintCompleteFirstlyDialogTemplate;
    engine::Template paintCompleteRepeatlyDialogTemplate;
    engine::Template hintTutorialDialogTemplate;
    engine::Template bombTutorialDialogTemplate;
    engine::Template rewardCompleteDialogTemplate;
    engine::Template commentDialogTemplate;
    // The next-colour hint shown when a colour is finished.
    engine::Template nextColorHintTemplate;
    // Seconds the completion dialogs wait, so the celebration shows first.
    float completionDialogDelay = 1.0f;

    // The promotion link's target.
    std::string ADlinkUrl;

    void Awake() override;
    // The paint-all button and the voxel total in test mode only; the promotion link fetch.
    void Start() override;
    void OnDestroy() override;

    // ---- dialogs ----
    // Each answers whether a dialog is on its way. Not guarded: the tutorial title (it also
    // marks the scene as in the tutorial), the tool reward, the rating prompt.
    bool ShowTutorialTitleDialog();
    bool OpenPaintCompleteFirstlyDialog(int totalRewardCoinNum);
    bool OpenPaintCompleteRepeatlyDialog(int historyMaxComboNum);
    // Only while the painting scene is painting (gameState 0).
    bool ShowHintTutorialDialog();
    bool ShowBombTutorialDialog();
    bool ShowRewardCompleteDialog();
    // When the host's market check answers true and "commetKey" is 0.
    bool ShowCommentDialog();
    // The delayed loader: waits `delay` seconds (when above 0), creates the template at the
    // scene's root with scale 1 and hands it to `setup`, then waits a frame.
    engine::Routine LoadDialogRoutine(engine::Template dialog, float delay, std::function<void(engine::GameObject&)> setup);

    // ---- the painting screen ----
    void SetBackAndOkBtnActiveState(bool state);
    void SetPaintMaskPanelState(bool state);
    // The share panel's island button at the next-model button's position, state × 325 up.
    void SetShareIslandButtonAnchoredPosition(int state);
    void DisplayTotalVoxelNum(int total);
    void ResetRemindStatus();

    // Zoom toggle: true shows the zoom-in picture on the reset-camera button, false the
    // zoom-out one (ResMgr). Set every physics step by the painting scene.
    bool isMinZoom() const { return isMinZoom_; }
    void SetIsMinZoom(bool value);
    // The reset-camera button: the prop event "04", then zoom in (at the far zoom) or reset.
    void OnClickResetCameraBtn();

    // ---- islands ----
    // Type 0: the painting screen's island button (which may open the one-time island
    // tutorial prompt instead), 1: the share panel's.
    void SetIslandButtonActiveState(int islandButtonType);
    // Whether the island buttons may show for the open model.
    bool IslandButtonsAllowed() const;
    void OnIslandTutorialConfirmButtonClick();

    // ---- the promotion link ----
    void OnClickADlinkBtnInSharePanel();
    // The answer of the configuration fetch: ok with a "clickUrl" member sets the link; any
    // other answer leaves the fallback address.
    void ApplyPromotionConfig(bool ok, const std::string& body);

private:
    bool OpenGuarded(const engine::Template& dialog, float delay, std::function<void(engine::GameObject&)> setup);
    void StartDialog(const engine::Template& dialog, float delay, std::function<void(engine::GameObject&)> setup);
    void FetchPromotionLink();
    int GameState() const;

    bool isMinZoom_ = false;
    bool zoomPictureSet_ = false;
};

// The rating prompt: refusing, rating or writing to the makers each answer it for good
// ("commetKey" = 1); rating (and mail, which does the same) opens the store page first.
class CommentDialog : public engine::Component {
public:
    engine::Ref<engine::Button> refuseButton;
    engine::Ref<engine::Button> rateButton;
    engine::Ref<engine::Button> mailButton;

    void Start() override;
    void OnRefuse();
    void OnRate();

private:
    void Answered();
};

}  // namespace kiln
