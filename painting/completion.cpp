// The completion flow of the painting controller: the steps when the last voxel is painted,
// the completion reward, OK and the completion rendering that rebuilds the model in painting
// order while the video records, the share panel, and the ways out of it (back to painting,
// home, island, the next model the host offered).
#include <algorithm>
#include <random>

#include "core/mv_importer.h"
#include "economy/cross_scene_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "host/android_native_code.h"
#include "host/kiln_native_method.h"
#include "host/mir_game_helper.h"
#include "host/painting_messages.h"
#include "host/scene_names.h"
#include "host/tga_event.h"
#include "painting/camera_link.h"
#include "painting/color_toggle.h"
#include "painting/game_controller.h"
#include "painting/paint_complete_particle.h"
#include "painting/paint_data_io.h"
#include "shell/fader_control.h"
#include "shell/sounds_manager.h"
#include "shell/tutorial_manager.h"
#include "shell/ui_controller.h"

namespace kiln {

namespace {

int UniformReward() {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, 999)(rng);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* g = go.get()) g->SetActive(state);
}

}  // namespace

// ---------------------------------------------------------------- completion

int GameController::RewardCoinNum(int totalVoxels, int r) {
    if (totalVoxels < 500) return 10 + r % 6;
    if (totalVoxels < 1000) return 15 + r % 11;
    return 25 + r % 6;
}

int GameController::CalculateRewardCoinNum() {
    const int r = rewardRandom ? rewardRandom() : UniformReward();
    return RewardCoinNum(voxelDataModel->TotalVoxelCount(false), std::clamp(r, 0, 999));
}

void GameController::ResetRemindStatus() {
    isFirstBombRemindTriggered = isFirstHintRemindTriggered = false;
    lastBombRemindTime = lastHintRemindTime = engine::Time::time();
}

void GameController::PaintComplete(bool shouldPlayParticle) {
    UIController* ui = UIController::Instance;
    // The celebration (spin, confetti, sound); outside the tutorial, the count of completed
    // models, the best combo and the completion dialog.
    if (shouldPlayParticle) {
        const bool ar = IsARPreviewActive();
        if (!ar && !is2DMode) camera().SetYawing(true, 60);
        if (engine::GameObject* confetti = paintCompleteParticle.get()) {
            if (auto* p = confetti->GetComponent<PaintCompleteParticle>()) p->ShowSides(!is2DMode);
            confetti->SetActive(false);
            confetti->SetActive(true);
        }
        SoundsManager::PlayComplete();
        VibrateDevice();
        if (!TutorialManager::isTutorialLevelFinished()) {
            // The tutorial's level end: its victory box, then the daily gifts.
            if (TutorialManager* t = TutorialManager::instace) t->FinishTutorialLevel();
            return;
        }
        if (isInTutorial) return;
        const int n = engine::PlayerPrefs::GetInt(CrossSceneDataManager::kCompletedTemplateNumKey, 0);
        TGAEvent::TrackCompletedTemplateAttribution(n);
        engine::PlayerPrefs::SetInt(CrossSceneDataManager::kCompletedTemplateNumKey, n + 1);
        engine::PlayerPrefs::Save();
        const int h = progress.LoadTemplateMaxComboNum();
        const int m = combo().GetMaxComboNumber();
        bool dialogOpened = false;
        if (h <= 0) {
            progress.SaveTemplateMaxComboNum(m);
            if (ui) dialogOpened = ui->OpenPaintCompleteFirstlyDialog(CalculateRewardCoinNum());
        } else {
            if (ui) dialogOpened = ui->OpenPaintCompleteRepeatlyDialog(h);
            if (h < m) progress.SaveTemplateMaxComboNum(m);
        }
        // The back and OK buttons wait for the dialog; with no dialog on its way they stay.
        if (dialogOpened) {
            paintCompleteAccountState = true;
            ui->SetBackAndOkBtnActiveState(false);
        }
    }
    // The tools and the combo panel are put away; the finish event.
    SetToolButtonsInteractable(false);
    if (ui) ui->ResetRemindStatus();
    else ResetRemindStatus();
    combo().SetCurrentComboPanelState(false);
    analytics().ModelEvent("finish_pic");
}

// ---------------------------------------------------------------- OK and the rendering

void GameController::OnOK() {
    // A press while painting, or again after the host refused its permission (the rendering
    // has not started then, and the player may have granted it meanwhile).
    if (gameState != kPainting && !awaitingPermission_) return;
    // The tool hints' timer stops and the showing bubble goes (the bubbles stay on for later),
    // the remaining panel hides, routines and particles stop.
    tools().SetPropertyTutorialTimerEnableState(false);
    tools().ToolPanelAnimReset();
    SetActive(restColorPanel, false);
    StopAllCoroutines();
    StopPoolerParticle();
    camera().UIParticleCameraClose();
    // The progress is saved and the painted count recorded.
    if (voxfileLoaded) {
        progress.SaveDataOnExitPaint();
        progress.RecordPaintedCount();
    }
    SoundsManager::PlayButtonClick();
    // The rendering state; the colour to come back to.
    gameState = kCompletionRendering;
    if (currentColorIndex != kToolModeColorIndex) lastSelectIndex = currentColorIndex;
    // With the host's permission the rendering starts, else the host asks and calls back (and
    // the next press asks again).
    awaitingPermission_ = !MirGameHelper::CheckPermission();
    if (awaitingPermission_) return;
    CheckPermissionCallback("1");
}

void GameController::CheckPermissionCallback(const std::string& returnCode) {
    if (!IsPermissionGranted(returnCode)) return;
    if (gameState != kCompletionRendering) return;  // an answer that comes while no rendering waits for it
    awaitingPermission_ = false;
    engine::Ref<GameController> self(this);
    auto record = [self] {
        if (GameController* g = self.get()) g->RecordVideo();
    };
    if (FaderControl* f = fade.get()) {
        f->FadeOutPanel(inGameGroup.get(), record);
    } else {
        SetActive(inGameGroup, false);
        record();
    }
}

void GameController::RecordVideo() { StartCoroutine(RecordVideoRoutine1()); }

bool GameController::RevealVoxel(MVVoxel v) {
    engine::GameObject* root = modelRoot.get();
    if (!root) return false;
    engine::Transform* t = root->transform().FindChild(MVImporter::VoxelName(v.x, v.y, v.z));
    if (!t) return false;
    t->SetLocalScale({0, 0, 0});
    t->gameObject().SetActive(true);
    engine::Tween::Scale(*t, 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    return true;
}

engine::Routine GameController::RecordVideoRoutine1() {
    // Taps off, the combo bar hidden, the camera framing the model.
    combo().SetComboCountDownBarState(false);
    enableTapping = false;
    if (!IsARPreviewActive()) ResetCamera(false);
    // A short pause before the recording.
    co_await engine::WaitForSeconds(0.5f);
    // The recording starts; one physics step passes.
    CompletionRecorder& recording = recorder();
    engine::Ref<GameController> self(this);
    const bool recordingStarted = recording.StartRecordVideo([self](const std::string& path) {
        if (GameController* gc = self.get()) gc->OnCaptureEnd(path);
    });
    co_await engine::WaitForFixedUpdate();
    // Every voxel hides (the ground plane stays); the rendering note shows; the model turns.
    if (engine::GameObject* root = modelRoot.get())
        for (engine::Transform* child : root->transform().children())
            if (child->gameObject().name() != "Plane") child->gameObject().SetActive(false);
    SetActive(renderingPanel, true);
    if (!IsARPreviewActive() && !is2DMode) camera().SetYawing(true, 60);
    // The painted voxels reappear in painting order over 5 s.
    const std::vector<MVVoxel> painted = voxelDataModel->currentPaintedVoxelList;
    const int p = int(painted.size());
    const int f = int(5.0f / engine::Time::fixedDeltaTime());
    const int k = f > 0 ? p / f : p;
    if (k > 0) {
        for (int i = 0; i <= f; ++i) {
            const int first = i * (k + 1);
            for (int j = first; j <= first + k && j < p; ++j) RevealVoxel(painted[size_t(j)]);
            co_await engine::WaitForFixedUpdate();
        }
    } else if (p > 0) {
        // One voxel every 5 / P s, counted from the start so that frame boundaries do not add
        // up into a slower replay.
        const float each = 5.0f / float(p);
        const float start = engine::Time::time();
        int shown = 0;
        for (const MVVoxel& v : painted) {
            if (!RevealVoxel(v)) continue;
            ++shown;
            co_await engine::WaitForSeconds(std::max(0.0f, start + float(shown) * each - engine::Time::time()));
        }
    }
    // The finished model a while longer, the end card, then the recording stops.
    co_await engine::WaitForSeconds(2.0f);
    recording.SetEndLogoState(true);
    co_await engine::WaitForSeconds(1.2f);
    recording.SetEndLogoState(false);
    if (recordingStarted) recording.StopRecordVideo();  // OnCaptureEnd follows
    else OnCaptureEnd("");                               // no recorder: the share panel without a video
}

void GameController::OnCaptureEnd(const std::string& path) {
    if (gameState != kCompletionRendering) return;
    capturedVideoPath = path;
    StartCoroutine(FinishRenderingRoutine());
}

engine::Routine GameController::FinishRenderingRoutine() {
    // The host hears which model was finished.
    KilnNativeMethod* native = KilnNativeMethod::Instance;
    MirGameHelper::GetNextModelInfo(std::to_string(native ? native->itemInfo.id : 0), is2DMode,
                                    voxelDataModel->IsAllColorFinished());
    // The share panel fades in with its island button; the rendering is over.
    UIController* ui = UIController::Instance;
    if (FaderControl* f = fade.get()) f->FadeInPanel(shareGroup.get(), {});
    else SetActive(shareGroup, true);
    if (ui) ui->SetIslandButtonActiveState(1);
    // The author's profile link, when the model record names one.
    if (ui)
        if (PaintingShare* s = share()) s->DisplayBioButton(ui->instagramShareLink.get());
    SetActive(renderingPanel, false);
    SetActive(renderingFinishedPanel, true);
    // A moment later: the promotion, the share state, the host told, the rating prompt.
    co_await engine::WaitForSeconds(0.3f);
    SetActive(renderingFinishedPanel, false);
    if (ui) SetActive(ui->shareRedPacket, voxelDataModel->IsAllColorFinished());
    gameState = kSharePanelShown;
    MirGameHelper::RenderCompleted();
    if (ui) ui->ShowCommentDialog();
    analytics().ModelEvent("enter_sharing");
}

// ---------------------------------------------------------------- leaving the share panel

void GameController::OnBackToGame() {
    if (gameState != kSharePanelShown) return;
    UIController* ui = UIController::Instance;
    // The tool hints resume; the author link and tags hide; the remaining panel unless finished.
    tools().SetPropertyTutorialTimerEnableState(true);
    if (ui) {
        SetActive(ui->instagramShareLink, false);
        SetActive(ui->shareText, false);
    }
    SetActive(restColorPanel, !voxelDataModel->IsAllColorFinished());
    // The camera frames the model again and stops turning.
    if (!IsARPreviewActive()) ResetCamera(false);
    camera().SetYawing(false, 60);
    SoundsManager::PlayButtonClick();
    // Back to the painting interface; painting resumes when the cross-fade ends.
    engine::Ref<GameController> self(this);
    auto restore = [self] {
        if (GameController* g = self.get()) g->RestorePaint();
    };
    if (FaderControl* f = fade.get()) {
        f->SwichPanel(shareGroup.get(), inGameGroup.get(), {}, restore);
    } else {
        SetActive(shareGroup, false);
        SetActive(inGameGroup, true);
        restore();
    }
    // The palette bar is rebuilt and the next colour selected.
    ReloadColorPalette();
    analytics().TrackEvent("tap_back");
    StartCoroutine(SelectNextColorRoutine(false));
}

void GameController::RestorePaint() {
    gameState = kPainting;
    if (engine::GameObject* root = modelRoot.get())
        for (engine::Transform* child : root->transform().children()) {
            child->gameObject().SetActive(true);
            if (child->gameObject().name() != "Plane") child->SetLocalScale({1, 1, 1});
        }
    enableTapping = true;
}

void GameController::OnBackHomeDirectly() {
    DeleteVideoFiles();
    progress.RecordPaintedCount();
    if (KilnNativeMethod* native = KilnNativeMethod::Instance)
        MirGameHelper::BackToGame(voxelDataModel->IsModelPainted(), native->itemInfo.modelName, native->itemInfo.forSale,
                                  voxelDataModel->IsAllColorFinished(), progress.LoadTemplateMaxComboNum());
    SoundsManager::PlayButtonClick();
    analytics().TrackEvent("tap_home");
    CrossSceneDataManager::lastSceneName = engine::SceneManager::GetActiveScene().name();
    engine::SceneManager::LoadScene(std::string(scene_names::kHome));
}

void GameController::SwitchToIslandScene(int islandButtonType) {
    if (!engine::SceneManager::HasScene(std::string(scene_names::kIsland))) {
        engine::Log::Error("[GameController] There is no island scene to go to");
        return;
    }
    // From the painting screen: the click, the video, the progress and the leaving events.
    if (islandButtonType == 0) {
        AndroidNativeCode::OnKilnBtnClick("player_btn_Island");
        camera().UIParticleCameraClose();
        DeleteVideoFiles();
        if (voxfileLoaded) {
            progress.SaveDataOnExitPaint();
            progress.RecordPaintedCount();
        }
        analytics().ModelEvent("quit_editor");
        if (CrossSceneDataManager::islandTutorialEnableState) TGAEvent::TrackIslandTutorialEvent("S03");
    }
    // The host hears of the way to the island.
    KilnNativeMethod* native = KilnNativeMethod::Instance;
    AndroidNativeCode::ShareToIsland(voxelDataModel->IsModelPainted(), engine::FileNameWithoutExtension(currentFilename),
                                     native ? native->itemInfo.forSale : 0, voxelDataModel->IsAllColorFinished(),
                                     progress.LoadTemplateMaxComboNum());
    MirGameHelper::MainSceneCallBack();
    // The island event.
    TGAEvent::TrackInIslandEvent(islandButtonType == 0 ? "paint" : "share");
    // The scene left is remembered and "Island" opens.
    CrossSceneDataManager::lastSceneName = engine::SceneManager::GetActiveScene().name();
    engine::SceneManager::LoadScene(std::string(scene_names::kIsland));
}

// ---------------------------------------------------------------- the next model

void GameController::EnterNextItemMethod(const std::string& info) {
    auto offer = NextModelOffer::Parse(info);
    if (!offer) {
        engine::Log::Warning("EnterNextItemMethod: not three fields: '" + info + "'");
        return;
    }
    nextModelPath = offer->nextModelPath;
    nextIconPath = offer->nextIconPath;
    isNextTemplate = offer->isNextTemplate;
    UIController* ui = UIController::Instance;
    if (!ui) return;
    const bool offered = !nextModelPath.empty();
    SetActive(ui->nextModelBtn, offered);
    ui->SetShareIslandButtonAnchoredPosition(offered ? 1 : 0);
}

void GameController::OnClickNextTemplateBtn() {
    if (gameState != kSharePanelShown) return;
    if (nextModelPath.empty()) {
        engine::Log::Warning("[GameController] No next model has been offered");
        return;
    }
    if (isNextTemplate <= 0) LoadNextModel(nextModelPath);
}

void GameController::LoadNextModel(const std::string& modelPath) { StartCoroutine(LoadNextModelRoutine(modelPath)); }

engine::Routine GameController::LoadNextModelRoutine(std::string modelPath) {
    // The finished model, its plane and its palette go.
    if (engine::GameObject* plane = planeObject.get()) {
        plane->SetActive(false);
        plane->transform().SetParent(nullptr, true);
    }
    if (engine::GameObject* root = modelRoot.get()) {
        root->SetActive(false);
        engine::Destroy(root);
    }
    modelRoot = nullptr;
    voxModel = nullptr;
    UIController* ui = UIController::Instance;
    if (ui) SetActive(ui->shareText, false);
    paintCompleteAccountState = false;
    if (ui) ui->ResetRemindStatus();
    else ResetRemindStatus();
    for (ColorToggle* t : PaletteToggles()) engine::Destroy(&t->gameObject());
    co_await engine::WaitForEndOfFrame();
    // Back to the painting interface with a fresh painting state and no progress flags.
    if (FaderControl* f = fade.get()) {
        f->SwichPanel(shareGroup.get(), inGameGroup.get(), {}, {});
    } else {
        SetActive(shareGroup, false);
        SetActive(inGameGroup, true);
    }
    camera().SetYawing(false, 60);
    currentColorIndex = 0;
    enableTapping = true;
    gameState = kPainting;
    // A fresh painting state, so nothing of the finished model carries over.
    auto fresh = std::make_shared<VoxelDataModel>();
    fresh->DefaultSwitchColorCount = voxelDataModel->DefaultSwitchColorCount;
    voxelDataModel = fresh;
    progress.BeginNextModel(modelPath, modelPath.find(".png") != std::string::npos);
    progress.isInTutorial = isInTutorial;
    progress.validPaintOperateionState = false;
    MirGameHelper::UpDataModelInfo();
    // The next model opens with the tools, the combo and the badges reset.
    LoadVoxelModel(modelPath, false);
    SetLight();
    SetToolButtonsInteractable(true);
    combo().InitCombo();
    tools().RefreshPropBadges();
    LoadSwitchColorCount();
    startTime = engine::Time::time();
    tools().SetPropertyTutorialEnable(true);
    StartCoroutine(SelectNextColorRoutine(false));
}

}  // namespace kiln
