/*
 * Opens the painting screen's dialogs and switches its buttons, reaching the painting scene
 * through painting(). Completion and tool dialogs pass OpenGuarded, which admits one at a time by
 * isShowDialog; the title, reward and rating dialogs go to StartDialog directly. Both ways end in
 * LoadDialogRoutine, which instantiates the template and hands the new object to a setup function.
 * Setup functions and the callbacks they install hold a Ref to the controller and check it,
 * because they run later, when it may be gone. The promotion link and the rating prompt, whose
 * stored answer ends further prompting, are handled here too.
 */
#include "shell/ui_controller.h"

#include <cstdlib>
#include <string>

#include "economy/coin_manager.h"
#include "economy/economy_dialog.h"
#include "economy/fly_to_target_2d.h"
#include "economy/paint_complete_firstly_dialog.h"
#include "economy/paint_complete_repeatly_dialog.h"
#include "economy/reward_complete_dialog.h"
#include "economy/tool_tutorial_dialogs.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singleton.h"
#include "engine/host/host.h"
#include "engine/io/json.h"
#include "engine/io/player_prefs.h"
#include "engine/net/web_request.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "host/analytics.h"
#include "host/android_native_code.h"
#include "host/kiln_native_method.h"
#include "host/scene_flow_state.h"
#include "host/scene_names.h"
#include "host/tga_event.h"
#include "shell/res_mgr.h"

namespace kiln {

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string EnvOr(const char* name, std::string fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::move(fallback);
}

}  // namespace

// The environment is read once, at the first call; later changes to it have no effect. Callers get
// a reference to the one shared object, so a value written through it holds for all of them.
UIController::Settings& UIController::settings() {
    static Settings s{EnvOr("KILN_PROMOTION_CONFIG_URL", ""),
                      EnvOr("KILN_PROMOTION_FALLBACK_URL", "https://www.example.com/kiln/promotion"),
                      EnvOr("KILN_APP_STORE_URL", "https://play.google.com/store/apps/details?id=com.mirwood.framereel")};
    return s;
}

void UIController::Awake() { engine::RegisterSingleton(this, Instance); }

void UIController::OnDestroy() {
    // A second controller that never became the instance must not clear the pointer to the first.
    if (Instance == this) Instance = nullptr;
}

void UIController::Start() {
    const bool testMode = painting().IsTestMode();
    if (engine::GameObject* b = paintAllButton.get()) b->SetActive(testMode);
    if (engine::GameObject* p = totalVoxelNumPanel.get()) p->SetActive(testMode);
    // A panel assigned by the scene takes precedence; the search by name only fills an empty
    // reference.
    if (!paintMaskPanel)
        if (engine::Transform* mask = transform().Find("PaintMask")) paintMaskPanel = &mask->gameObject();
    FetchPromotionLink();
}

// Falls back to a default link when none is set, so callers can use the result without a null
// check. The fallback is one static object shared by all controllers.
UIController::PaintingLink& UIController::painting() const {
    static PaintingLink none;
    return paintingLink ? *paintingLink : none;
}

int UIController::GameState() const { return painting().GameState(); }

// ---------------------------------------------------------------- dialogs

engine::Routine UIController::LoadDialogRoutine(engine::Template dialog, float delay,
                                                std::function<void(engine::GameObject&)> setup) {
    // With a delay of 0 the wait is skipped altogether instead of waiting for zero seconds.
    if (delay > 0) co_await engine::WaitForSeconds(delay);
    if (engine::GameObject* go = dialog.Instantiate(nullptr)) {
        // A dialog that is a root canvas keeps the scale its canvas gives it.
        if (!go->GetComponent<engine::Canvas>()) go->transform().SetLocalScale({1, 1, 1});
        // Runs in the same step as the instantiation, so the dialog has its values and callbacks
        // before the routine next gives up control.
        if (setup) setup(*go);
    }
    co_await engine::NextFrame();
}

void UIController::StartDialog(const engine::Template& dialog, float delay, std::function<void(engine::GameObject&)> setup) {
    StartCoroutine(LoadDialogRoutine(dialog, delay, std::move(setup)));
}

// Returns true when the dialog is scheduled, which can be before it is on screen. The template
// needs an EconomyDialog component, because the flag is given back through that component's
// onDestroyed.
bool UIController::OpenGuarded(const engine::Template& dialog, float delay, std::function<void(engine::GameObject&)> setup) {
    if (isShowDialog) return false;
    if (!dialog.valid()) {
        engine::Log::Error("UIController: the dialog template '" + dialog.path() + "' is not registered");
        return false;
    }
    // Set before the delay starts, so a second request during the wait is refused as well.
    isShowDialog = true;
    engine::Ref<UIController> self(this);
    StartDialog(dialog, delay, [self, setup = std::move(setup)](engine::GameObject& go) {
        if (auto* d = go.GetComponent<EconomyDialog>())
            d->onDestroyed = [self] {
                // Released when the dialog is destroyed, not when its button is pressed, so the
                // next guarded dialog cannot open over one that is still closing.
                if (UIController* ui = self.get()) ui->isShowDialog = false;
            };
        if (setup) setup(go);
    });
    return true;
}

namespace {

// What a completion dialog does when it is over: the completion state cleared, the back and
// OK buttons back, the island button refreshed.
std::function<void()> GiveBackPainting(engine::Ref<UIController> ui) {
    return [ui] {
        UIController* u = ui.get();
        // The dialog may finish after the controller is gone; then there is nothing to give back.
        if (!u) return;
        u->painting().CompletionDialogClosed();
        u->SetBackAndOkBtnActiveState(true);
        u->SetIslandButtonActiveState(0);
    };
}

}  // namespace

bool UIController::ShowTutorialTitleDialog() {
    // Told to the painting side even when no dialog can be shown. The false returned below makes
    // TutorialManager::Start begin the first step itself.
    painting().SetInTutorial(true);
    if (!tutorialTitleDialogTemplate.valid()) return false;
    StartDialog(tutorialTitleDialogTemplate, 0, {});
    return true;
}

bool UIController::OpenPaintCompleteFirstlyDialog(int totalRewardCoinNum) {
    engine::Ref<UIController> self(this);
    // Read at the time of the request and carried in the lambda, so the dialog shows this value
    // even if the combo changes during completionDialogDelay.
    const int combo = painting().MaxComboNumber();
    return OpenGuarded(paintCompleteFirstlyDialogTemplate, completionDialogDelay, [self, totalRewardCoinNum, combo](engine::GameObject& go) {
        if (auto* d = go.GetComponent<PaintCompleteFirstlyDialog>()) {
            d->totalRewardCoinNum = totalRewardCoinNum;
            d->maxComboNum = combo;
            d->onFinished = GiveBackPainting(self);
        }
    });
}

bool UIController::OpenPaintCompleteRepeatlyDialog(int historyMaxComboNum) {
    engine::Ref<UIController> self(this);
    const int combo = painting().MaxComboNumber();
    // Both combos are captured by value: the earlier record comes from the caller and this run's
    // from the painting link, and the dialog gets the two side by side.
    return OpenGuarded(paintCompleteRepeatlyDialogTemplate, completionDialogDelay, [self, historyMaxComboNum, combo](engine::GameObject& go) {
        if (auto* d = go.GetComponent<PaintCompleteRepeatlyDialog>()) {
            d->historyMaxComboNum = historyMaxComboNum;
            d->thisMaxComboNum = combo;
            d->onFinished = GiveBackPainting(self);
        }
    });
}

bool UIController::ShowHintTutorialDialog() {
    // Checked here although OpenGuarded checks the flag again: a refused request must return
    // before SetRewardType, or it would change the reward of the dialog already open.
    if (isShowDialog || GameState() != 0) return false;
    painting().SetRewardType(0);
    engine::Ref<UIController> self(this);
    const bool is2D = painting().Is2DMode();
    return OpenGuarded(hintTutorialDialogTemplate, 0, [self, is2D](engine::GameObject& go) {
        if (auto* d = go.GetComponent<ToolTutorialDialog>()) {
            d->is2DMode = is2D;
            // The reward dialog reads back the type set above, so this callback needs no argument.
            d->onRewardRequested = [self] {
                if (UIController* ui = self.get()) ui->ShowRewardCompleteDialog();
            };
        }
    });
}

bool UIController::ShowBombTutorialDialog() {
    if (isShowDialog || GameState() != 0) return false;
    // Type 1 selects the bomb where the hint dialog uses 0. ShowRewardCompleteDialog passes it on
    // as rewardType.
    painting().SetRewardType(1);
    engine::Ref<UIController> self(this);
    const bool is2D = painting().Is2DMode();
    return OpenGuarded(bombTutorialDialogTemplate, 0, [self, is2D](engine::GameObject& go) {
        if (auto* d = go.GetComponent<ToolTutorialDialog>()) {
            d->is2DMode = is2D;
            d->onRewardRequested = [self] {
                if (UIController* ui = self.get()) ui->ShowRewardCompleteDialog();
            };
        }
    });
}

// Bypasses the isShowDialog guard, since the tool dialog that asks for it can still be holding the
// flag.
bool UIController::ShowRewardCompleteDialog() {
    if (!rewardCompleteDialogTemplate.valid()) return false;
    engine::Ref<UIController> self(this);
    // Captured now, so a later SetRewardType cannot change what this dialog gives.
    const int type = painting().RewardType();
    StartDialog(rewardCompleteDialogTemplate, 0, [self, type](engine::GameObject& go) {
        UIController* ui = self.get();
        auto* d = go.GetComponent<RewardCompleteDialog>();
        if (!ui || !d) return;
        d->rewardType = type;
        d->refreshBadge = [self](int tool, int startNum, int endNum) {
            if (UIController* u = self.get()) u->painting().DynamicRefreshBadge(tool, startNum, endNum);
        };
        if (FlyToTarget2D* fly = d->flyToTarget.get()) {
            // The target order follows the reward types: 0 hint, 1 bomb. Slot 2 is the coin logo
            // and is left as it was when there is no coin manager or logo.
            fly->targets[0] = ui->hintBtn;
            fly->targets[1] = ui->bombBtn;
            if (CoinManager* coins = CoinManager::Instance)
                if (engine::RectTransform* logo = coins->totalCoinLogo.get()) fly->targets[2] = &logo->gameObject();
        }
    });
    return true;
}

bool UIController::ShowCommentDialog() {
    if (!Analytics::CheckPlatformMarket()) return false;
    // The key is written only when the player answers, so a prompt that closes without an answer
    // can be offered again.
    if (engine::PlayerPrefs::GetInt(kCommentKey, 0) != 0) return false;
    if (!commentDialogTemplate.valid()) return false;
    StartDialog(commentDialogTemplate, 0, {});
    return true;
}

// ---------------------------------------------------------------- the painting screen

void UIController::SetIsMinZoom(bool value) {
    // The second condition lets the first call through even if the value equals the field's
    // initial one; otherwise the button would keep whatever picture the scene gave it.
    if (value == isMinZoom_ && zoomPictureSet_) return;
    isMinZoom_ = value;
    zoomPictureSet_ = true;
    if (engine::UiImage* image = resetBtnImage.get(); image && ResMgr::Instance) {
        auto sprite = value ? ResMgr::Instance->zoomInSprite : ResMgr::Instance->zoomOutSprite;
        if (sprite) image->sprite = sprite;
    }
}

// Does what the button's picture shows, both following isMinZoom_: at minimum zoom it zooms in,
// otherwise it resets the camera.
void UIController::OnClickResetCameraBtn() {
    TGAEvent::TrackPropEvent("04", painting().Is2DMode());
    if (isMinZoom_) {
        painting().ZoomInModel();
    } else {
        painting().ResetCamera();
    }
}

void UIController::SetBackAndOkBtnActiveState(bool state) {
    if (engine::GameObject* b = backBtn.get()) b->SetActive(state);
    if (engine::GameObject* o = okBtn.get()) o->SetActive(state);
}

void UIController::SetPaintMaskPanelState(bool state) {
    if (engine::GameObject* m = paintMaskPanel.get()) m->SetActive(state);
}

void UIController::SetShareIslandButtonAnchoredPosition(int state) {
    engine::GameObject* island = shareIslandButton.get();
    engine::GameObject* next = nextModelBtn.get();
    if (!island || !next) return;
    auto* islandRt = island->GetComponent<engine::RectTransform>();
    auto* nextRt = next->GetComponent<engine::RectTransform>();
    if (!islandRt || !nextRt) return;
    // Placed relative to the next button: state 0 puts it at the same position, and state 2 moves
    // it by twice kShareIslandButtonStep along y.
    islandRt->SetAnchoredPosition(nextRt->anchoredPosition() + engine::Vector2{0, float(state) * kShareIslandButtonStep});
}

void UIController::DisplayTotalVoxelNum(int total) {
    if (engine::Text* t = totalVoxelNumText.get()) t->text = std::to_string(total);
}

void UIController::ResetRemindStatus() {
    painting().ResetRemindStatus();
}

// ---------------------------------------------------------------- islands

bool UIController::IslandButtonsAllowed() const {
    // No island to go to (the program has not got one): no island buttons.
    if (!engine::SceneManager::HasScene(std::string(scene_names::kIsland))) return false;
    if (painting().Is2DMode()) return false;
    if (painting().IsARMode()) return false;
    if (KilnNativeMethod* native = KilnNativeMethod::Instance) {
        const std::string& category = native->itemInfo.categoryName;
        // Matches "theme" anywhere in the name, so "sea_theme" is excluded as well as "theme". The
        // match is case-sensitive, and an empty category is allowed.
        if (!category.empty() && category.find("theme") != std::string::npos) return false;
    }
    return true;
}

// Type 0 stands for the painting screen's button; other values address the share panel's. Only
// type 0 can start the island guide.
void UIController::SetIslandButtonActiveState(int islandButtonType) {
    engine::GameObject* button = islandButtonType == 0 ? paintIslandButton.get() : shareIslandButton.get();
    const bool show = IslandButtonsAllowed();
    // The guide requires the button to be allowed, so it is not used up on a model that has no
    // island button.
    if (islandButtonType == 0 && show && AndroidNativeCode::GetIsShowIslandNewGuide()) {
        if (button) button->SetActive(false);
        if (engine::GameObject* c = islandTutorialCanvas.get()) c->SetActive(true);
        if (engine::GameObject* b = islandBulletinPanel.get()) b->SetActive(true);
        if (engine::GameObject* t = islandTutorialButton.get()) {
            // The guide's button takes the place of the hidden real one, then stays hidden until
            // the bulletin is confirmed.
            if (button) t->transform().SetPosition(button->transform().position());
            t->SetActive(false);
        }
        TGAEvent::TrackIslandTutorialEvent("S01");
        // Cleared as soon as the guide appears, so the next call goes on to the plain button even
        // if the player never confirmed.
        AndroidNativeCode::SetIsShowIslandNewGuide(false);
        return;
    }
    if (button) button->SetActive(show);
}

void UIController::OnIslandTutorialConfirmButtonClick() {
    if (engine::GameObject* b = islandBulletinPanel.get()) b->SetActive(false);
    if (engine::GameObject* t = islandTutorialButton.get()) t->SetActive(true);
    SceneFlowState::islandTutorialEnableState = true;
    TGAEvent::TrackIslandTutorialEvent("S02");
}

// ---------------------------------------------------------------- the promotion link

void UIController::FetchPromotionLink() {
    // Set before the request, so the button has an address while the reply is pending and keeps it
    // when no configuration URL is given.
    ADlinkUrl = settings().promotionFallbackUrl;
    const std::string url = settings().promotionConfigUrl;
    if (url.empty()) return;
    engine::Ref<UIController> self(this);
    engine::WebRequest::Get(url, [self](const engine::WebResponse& r) {
        if (UIController* ui = self.get()) ui->ApplyPromotionConfig(r.ok, r.body);
    });
}

// Takes the address only from a JSON object whose "clickUrl" is a string. A failed request,
// unreadable JSON, another top-level type, or a missing or non-string entry all end with the
// fallback.
void UIController::ApplyPromotionConfig(bool ok, const std::string& body) {
    if (!ok) {
        ADlinkUrl = settings().promotionFallbackUrl;
        return;
    }
    auto json = engine::JsonUtility::Parse(body, "the promotion configuration");
    if (json && json->is_object()) {
        auto it = json->find("clickUrl");
        if (it != json->end() && it->is_string()) {
            ADlinkUrl = it->get<std::string>();
            return;
        }
    }
    ADlinkUrl = settings().promotionFallbackUrl;
}

void UIController::OnClickADlinkBtnInSharePanel() {
    TGAEvent::TrackPromotionAttribution();
    engine::Host::OpenURL(ADlinkUrl);
    // Removing the button limits it to one use each time the panel is built.
    if (engine::GameObject* button = shareRedPacket.get()) engine::Destroy(button);
}

// ---------------------------------------------------------------- the rating prompt

void CommentDialog::Start() {
    engine::Ref<CommentDialog> self(this);
    if (engine::Button* b = refuseButton.get())
        b->onClick.AddListener([self] {
            if (CommentDialog* d = self.get()) d->OnRefuse();
        });
    // Both buttons lead to OnRate, and one that the template lacks is skipped.
    for (engine::Button* b : {rateButton.get(), mailButton.get()})
        if (b)
            b->onClick.AddListener([self] {
                if (CommentDialog* d = self.get()) d->OnRate();
            });
}

// Shared end of both answers: refusing and rating store the same value, and ShowCommentDialog
// offers the prompt no more after either.
void CommentDialog::Answered() {
    engine::PlayerPrefs::SetInt(UIController::kCommentKey, 1);
    engine::PlayerPrefs::Save();
    engine::Destroy(&gameObject());
}

void CommentDialog::OnRefuse() { Answered(); }

void CommentDialog::OnRate() {
    Analytics::JumpPlatformMarket();
    engine::Host::OpenURL(UIController::settings().appStoreUrl);
    // Comes last because it destroys the dialog's object.
    Answered();
}

}  // namespace kiln
