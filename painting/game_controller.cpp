#include "painting/game_controller.h"

#include <algorithm>
#include <random>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "economy/coin_manager.h"
#include "economy/cross_scene_data_manager.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "host/android_native_code.h"
#include "host/kiln_native_method.h"
#include "host/mir_game_helper.h"
#include "host/remote_config.h"
#include "host/scene_names.h"
#include "input/gesture_manager.h"
#include "input/painting_gesture_router.h"
#include "painting/achievement_manager.h"
#include "painting/button_shaker.h"
#include "painting/camera_link.h"
#include "painting/color_toggle.h"
#include "painting/game_controller_2d.h"
#include "painting/like_list_utils.h"
#include "painting/mir_color_util.h"
#include "painting/paint_data_io.h"
#include "painting/paint_effects.h"
#include "painting/voxel_materials.h"
#include "shell/res_mgr.h"
#include "shell/sounds_manager.h"
#include "shell/tutorial_manager.h"
#include "shell/ui_controller.h"

namespace kiln {

namespace {

// Coin counter colour over the white background of a picture.
constexpr engine::Color kPictureCoinTextColor{102 / 255.0f, 40 / 255.0f, 25 / 255.0f, 1};
// The close button of the share panel's promotion in picture mode.
constexpr engine::Color kPictureRedPacketColor{178 / 255.0f, 178 / 255.0f, 178 / 255.0f, 1};

std::mt19937& Rng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

}  // namespace

GameController::GameController() {
    OnMessage("EnterNextItemMethod", [this](const std::string& info) { EnterNextItemMethod(info); });
    OnMessage("CheckPermissionCallback", [this](const std::string& code) { CheckPermissionCallback(code); });
}
GameController::~GameController() = default;

CameraLink& GameController::camera() {
    if (!camera_) {
        if (GestureManager::Instance) camera_ = std::make_unique<RigCameraLink>();
        else camera_ = std::make_unique<StillCameraLink>(mainCamera.get());
    }
    return *camera_;
}

void GameController::SetCameraLink(std::unique_ptr<CameraLink> link) { camera_ = std::move(link); }

bool GameController::IsTutorialComplete() {
    GestureTutorial* tutorial = GestureTutorial::Current();
    return !tutorial || tutorial->IsComplete();
}

bool GameController::IsARPreviewActive() const { return services.ar && services.ar->IsARMode(); }

// ---------------------------------------------------------------- services

namespace {

// What a service left out does: nothing.
PaintingTools noTools;
PaintingCombo noCombo;
PaintingCapture noCapture;
CompletionRecorder noRecorder;
PaintingAnalytics noAnalytics;
ARPreview noAR;

}  // namespace

PaintingTools& GameController::tools() { return services.tools ? *services.tools : noTools; }
PaintingCombo& GameController::combo() { return services.combo ? *services.combo : noCombo; }
PaintingCapture& GameController::capture() { return services.capture ? *services.capture : noCapture; }
CompletionRecorder& GameController::recorder() { return services.recorder ? *services.recorder : noRecorder; }
PaintingAnalytics& GameController::analytics() { return services.analytics ? *services.analytics : noAnalytics; }
ARPreview& GameController::ar() { return services.ar ? *services.ar : noAR; }

void GameController::ProgressScene::SaveComboData() { gc_.combo().SaveComboData(); }
void GameController::ProgressScene::DeleteComboData() { gc_.combo().DeleteComboData(); }
void GameController::ProgressScene::LoadComboData(int sourceType) { gc_.combo().LoadComboData(sourceType); }
void GameController::ProgressScene::CaptureStillImg(const std::string& modelName) { gc_.capture().CaptureStillImg(modelName); }
void GameController::ProgressScene::ShowPaintedVoxel(MVVoxel, engine::GameObject& voxelObject) {
    VoxelLook::SetMaterial(voxelObject, gc_.correctMat);
}
void GameController::ProgressScene::SetOKBtnStatus(bool shouldPlayParticle) { gc_.SetOKBtnStatus(shouldPlayParticle); }
void GameController::ProgressScene::ReplaceVoxelColor(int32_t colorIndex, int32_t switchIndex) {
    gc_.ReplaceVoxelColor(colorIndex, MirColorUtil::SwitchColor(switchIndex));
}

engine::Ref<engine::GameObject> GameController::BackButton() const {
    return UIController::Instance ? UIController::Instance->backBtn : engine::Ref<engine::GameObject>();
}

engine::Ref<engine::GameObject> GameController::OkButton() const {
    return UIController::Instance ? UIController::Instance->okBtn : engine::Ref<engine::GameObject>();
}

// ---------------------------------------------------------------- lifecycle

void GameController::Awake() {
    if (engine::RegisterSingleton(this, instance)) PaintingGestureTarget::Register(this);
    progress.scene = &progressScene_;
    GameController2D::switchPaletteColor = [](int32_t k) -> std::optional<engine::Color> {
        if (k < 0 || k >= MirColorUtil::kSwitchPaletteSize) return std::nullopt;
        return MirColorUtil::SwitchColor(k);
    };
}

void GameController::Start() {
    // The controller registers itself; the debug switch and the AR button are off.
    if (!instance) engine::RegisterSingleton(this, instance);
    isDebugMode = false;
    if (engine::GameObject* d = dummyGo.get()) d->SetActive(false);
    if (UIController* ui = UIController::Instance)
        if (engine::GameObject* ar = ui->arBtn.get()) ar->SetActive(false);
    // The video capture and the still cameras (capture).
    capture().SetupCapture();
    // The reminders start over; no next model is offered yet.
    paintCompleteAccountState = false;
    isFirstBombRemindTriggered = isFirstHintRemindTriggered = false;
    lastBombRemindTime = lastHintRemindTime = engine::Time::time();
    isNextTemplate = 0;
    // The picture controller and the back button's image.
    controller2D = GetComponent<GameController2D>();
    if (engine::GameObject* back = BackButton().get()) backBtnImage = back->GetComponent<engine::UiImage>();
    // The tutorial model or the host's; the tool panel only outside the tutorial.
    KilnNativeMethod* native = KilnNativeMethod::Instance;
    isInTutorial = native ? native->isTutorialEnabled : true;
    if (engine::GameObject* panel = toolPanel.get()) panel->SetActive(!isInTutorial);
    // The liked-model list.
    LikeListUtils::LoadLikeList();
    // The free colour switches of a model (remote setting).
    voxelDataModel->DefaultSwitchColorCount = RemoteConfig::free_change_color_config;
    // The screenshot frame hidden; the vibration setting.
    if (engine::GameObject* c = captureFrameCanvas.get()) c->SetActive(false);
    isVibrate = engine::PlayerPrefs::GetInt(KilnNativeMethod::kVibrateKey, 1) == 1;
    // The rendering notes hidden; the OK button's shake paused; back shown, OK hidden.
    if (engine::GameObject* p = renderingPanel.get()) p->SetActive(false);
    if (engine::GameObject* p = renderingFinishedPanel.get()) p->SetActive(false);
    if (engine::GameObject* ok = OkButton().get()) btnShaker = ok->GetComponent<ButtonShaker>();
    if (ButtonShaker* s = btnShaker.get()) s->Pause();
    if (engine::GameObject* back = BackButton().get()) back->SetActive(true);
    if (engine::GameObject* ok = OkButton().get()) ok->SetActive(false);
    // A pastel background at random; the coin counter in white.
    if (engine::Camera* cam = mainCamera.get(); cam && !backgroundColors.empty()) {
        std::uniform_int_distribution<size_t> pick(0, backgroundColors.size() - 1);
        cam->backgroundColor = backgroundColors[pick(Rng())];
    }
    if (CoinManager* coins = CoinManager::Instance) coins->SetTotalCoinTextColor(engine::Color::white());
    // The batch thumbnail tool runs instead of painting.
    if (isBatch) {
        capture().RunBatchCapture();
        return;
    }
    // The model the host selected, or the tutorial's.
    std::string path = isInTutorial || !native ? AndroidNativeCode::GetTutorialPath() : native->itemInfo.path;
    // The host's restart and finished flags start the visit's progress rules.
    const bool resetState = AndroidNativeCode::GetTemplateResetState();
    const bool progressState = AndroidNativeCode::GetTemplateProgressState();
    progress.BeginVisit(path, path.find(".png") != std::string::npos, resetState, progressState);
    progress.isInTutorial = isInTutorial;
    // Open the model.
    LoadVoxelModel(path, false);
    // The lighting, the tool badges and the colour-switch allowance.
    SetLight();
    tools().RefreshPropBadges();
    LoadSwitchColorCount();
    // The first unfinished colour gets selected (no hint animation).
    StartCoroutine(SelectNextColorRoutine(false));
    // The tools can be used.
    SetToolButtonsInteractable(true);
    // The promotion's close button in the mode's colour.
    if (engine::UiImage* bg = redPacketCloseButtonBG.get()) bg->color = is2DMode ? kPictureRedPacketColor : engine::Color::white();
    // The combo starts from zero.
    combo().InitCombo();
    // The visit starts: its time, the entry event, painting.
    startTime = engine::Time::time();
    analytics().ModelEvent("enter_editor");
    gameState = kPainting;
}

void GameController::FixedUpdate() {
    if (!voxfileLoaded) return;
    const bool ar = IsARPreviewActive();
    const float z = ar ? 0.1f : camera().GetZoomPercent();
    if (UIController* ui = UIController::Instance) ui->SetIsMinZoom(z < 0.1f);
    if (!paintCompleteAccountState) {
        if (engine::GameObject* ok = OkButton().get()) {
            const bool shown = voxelDataModel->IsModelPainted();
            if (ok->activeSelf() != shown) ok->SetActive(shown);
        }
        if (engine::GameObject* back = BackButton().get()) {
            if (z < 0.6f) {
                if (!back->activeSelf()) back->SetActive(true);
                if (engine::UiImage* image = backBtnImage.get()) image->color.a = 1.0f - z;
            } else if (back->activeSelf()) {
                back->SetActive(false);
            }
        }
    }
    if (ar) {
        if (engine::GameObject* back = BackButton().get(); back && back->activeSelf()) back->SetActive(false);
        if (engine::GameObject* ok = OkButton().get(); ok && ok->activeSelf()) ok->SetActive(false);
    }
}

void GameController::OnApplicationPause(bool paused) {
    StopPoolerParticle();
    if (!paused) return;
    camera().UIParticleCameraClose();
    if (voxfileLoaded) progress.SaveDataOnExitPaint();
}

void GameController::OnDestroy() {
    PaintingGestureTarget::Unregister(this);
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------- opening a model

bool GameController::LoadVoxelModel(const std::string& filePath, bool allPainted) {
    // The visit's timers; the file; nothing loaded yet.
    lastPaintedTime = engine::Time::time();
    tools().RecordLastPaintingTime();
    completionHandled_ = false;
    currentFilename = filePath;
    voxfileLoaded = false;
    if (engine::GameObject* failed = loadFailedPanel.get()) failed->SetActive(false);
    const bool picture = filePath.find(".png") != std::string::npos;
    progress.currentFilename = filePath;
    progress.is2DMode = picture;
    bool loaded = false;
    if (picture) {
        // A picture: white background, dark coin counter, its cells and progress; taps paint at once.
        if (engine::Camera* cam = mainCamera.get()) cam->backgroundColor = engine::Color::white();
        if (CoinManager* coins = CoinManager::Instance) coins->SetTotalCoinTextColor(kPictureCoinTextColor);
        is2DMode = true;
        GameController2D* pictureController = controller2D.get();
        if (!pictureController) pictureController = GetComponent<GameController2D>();
        controller2D = pictureController;
        if (pictureController) {
            pictureController->resetMainCamera2D = [this](engine::GameObject& root, int width) { camera().FramePicture(root, width); };
            loaded = pictureController->Load2DVoxel(filePath, allPainted);
        } else {
            engine::Log::Error("[GameController] No picture controller on the painting controller's object");
        }
        if (loaded) {
            voxelDataModel = pictureController->voxelDataModel;
            modelRoot = pictureController->modelRoot;
            if (engine::GameObject* plane = planeObject.get()) plane->SetActive(false);
            progress.voxelDataModel = voxelDataModel.get();
            progress.modelRoot = modelRoot;
            progress.controller2D = pictureController;
            LoadPaintedInfo();
            enableTapping = true;
        }
    } else {
        // A voxel model: the importer's counts and palette, its progress; taps wait for the reveal.
        is2DMode = false;
        loaded = Load3DVoxel(filePath, allPainted);
        if (loaded) {
            MVMainChunk& chunk = *voxModel->vox;
            voxelDataModel->colorCountArray = MVImporter::colorCountArray;
            voxelDataModel->usedPallate = MVImporter::usedPallate;
            voxelDataModel->palette = chunk.palatte;
            voxelDataModel->voxels = chunk.voxelChunk.voxels;
            progress.voxelDataModel = voxelDataModel.get();
            progress.modelRoot = modelRoot;
            progress.controller2D = nullptr;
            LoadPaintedInfo();
            enableTapping = false;
            if (IsTutorialComplete()) ar().RefreshARButton();
        }
    }
    if (!loaded) {
        ShowLoadFailed(filePath);
        if (!isBatch) MirGameHelper::MainSceneCallBack();
        return false;
    }
    // The number texture holds every number the model has.
    if (initMat) VoxelMaterials::ShowNumbersUpTo(*initMat, int(voxelDataModel->usedPallate->size()));
    // The voxels still unpainted are counted; the total is shown.
    voxelDataModel->TotalVoxelCount(true);
    voxfileLoaded = true;
    if (UIController* ui = UIController::Instance) ui->DisplayTotalVoxelNum(voxelDataModel->TotalVoxelCount(false));
    // The host hears the scene is ready; the model appears (unless a next model is pending).
    if (!isBatch) {
        MirGameHelper::MainSceneCallBack();
        if (UIController* ui = UIController::Instance)
            if (engine::GameObject* promo = ui->shareRedPacket.get()) promo->SetActive(false);
        if (isNextTemplate == 0) ShowAppearAnimation();
    }
    return true;
}

bool GameController::Load3DVoxel(const std::string& filePath, bool allPainted) {
    // Nothing loaded yet; the importer gets the voxel template.
    voxfileLoaded = false;
    currentFilename = filePath;
    MVImporter::voxelTemplate = voxelTemplate;
    // A root named after the file, with the model's importer and material.
    engine::GameObject* root = engine::GameObject::Create(PaintDataIO::ModelName(filePath));
    MVVoxModel* model = root->AddComponent<MVVoxModel>();
    model->voxMaterial = allPainted ? correctMat : initMat;
    bool loaded = model->LoadVOXFile(filePath, "", true) && model->vox;
    if (loaded && MVImporter::usedPallate->empty()) {
        engine::Log::Error("[GameController] The model " + filePath + " holds no voxels");
        loaded = false;
    }
    if (!loaded) {
        // Nothing half-built stays behind: the root goes with whatever it holds.
        root->SetActive(false);
        engine::Destroy(root);
        voxModel = nullptr;
        modelRoot = nullptr;
        return false;
    }
    voxModel = model;
    modelRoot = root;
    // The ground plane under the model.
    AddPlane();
    // A model with colours outside its palette is logged.
    if (!MVImporter::isValid) engine::Log::Error(std::string(root->name()) + " color error!");
    // The root starts at scale zero (the reveal grows it) and the camera frames it.
    root->transform().SetLocalScale({0, 0, 0});
    ResetCamera(false);
    return true;
}

void GameController::AddPlane() {
    engine::GameObject* plane = planeObject.get();
    engine::GameObject* root = modelRoot.get();
    MVVoxModel* model = voxModel.get();
    if (!plane || !root || !model || !model->vox) return;
    const MVMainChunk& vox = *model->vox;
    plane->SetActive(true);
    plane->transform().SetParent(nullptr, false);
    plane->transform().SetRotation(engine::Quaternion::identity());
    plane->transform().SetPosition({0, -float(vox.sizeY) * 0.5f - 0.01f, 0});
    plane->transform().SetLocalScale({float(vox.sizeX) * 0.1f + 0.2f, 1, float(vox.sizeZ) * 0.1f + 0.2f});
    plane->transform().SetParent(&root->transform(), true);
    plane->transform().SetAsLastSibling();
}

void GameController::LoadPaintedInfo() {
    progress.LoadLastPaintedData();
    progress.LoadSwitchColorData();
    SetupSwitchColorPalette(*voxelDataModel->palette);
    UpdateColorBarBackgroundColor();
    if (!IsTutorialComplete())
        for (ColorToggle* t : PaletteToggles())
            if (engine::Toggle* toggle = t->toggle.get()) toggle->SetInteractable(false);
}

void GameController::ShowLoadFailed(const std::string& filePath) {
    engine::Log::Error("[GameController] The model " + filePath + " could not be opened");
    enableTapping = false;
    if (engine::GameObject* failed = loadFailedPanel.get()) failed->SetActive(true);
    // Nothing to paint: of the painting screen only the top bar's back button and coin balance
    // stay, no tools, palette, counters or OK.
    if (engine::GameObject* inGame = inGameGroup.get())
        for (engine::Transform* child : inGame->transform().children()) {
            const bool topBar = child->gameObject().name() == "TopBar";
            child->gameObject().SetActive(topBar);
            if (topBar)
                for (engine::Transform* item : child->children())
                    if (item->gameObject().name() == "OK") item->gameObject().SetActive(false);
        }
    if (engine::GameObject* back = BackButton().get()) back->SetActive(true);
    if (engine::GameObject* plane = planeObject.get()) plane->SetActive(false);
}

// ---------------------------------------------------------------- painting

void GameController::PaintCube(const engine::RaycastHit& hit, const std::function<void()>& onComplete) {
    engine::GameObject* go = hit.gameObject();
    if (!go) return;
    const MVVoxModelVoxel* voxel = go->GetComponent<MVVoxModelVoxel>();
    if (!voxel) return;
    const MVVoxel v = voxel->voxel;
    // Another colour (or a tool mode): nothing at all.
    if (int(v.colorIndex) != currentColorIndex) return;
    // Not painted yet: it takes its colour, counts, may drop a coin and may finish its colour.
    if (!voxelDataModel->IsVoxelPainted(v)) {
        if (is2DMode) {
            if (GameController2D* c = controller2D.get()) c->PlaceCube(v, *go, true, 0);
        } else {
            VoxelLook::SetMaterial(*go, correctMat);
            engine::Tween::PunchScale(go->transform(), {0.3f, 0.3f, 0.3f}, 0.4f, 1, 1.0f);
        }
        lastPaintedTime = engine::Time::time();
        tools().RecordLastPaintingTime();
        voxelDataModel->AddVoxel(v);
        if (CoinManager* coins = CoinManager::Instance) coins->GetRandomCoin(hit.point, 1);
        progress.CaptureFirstValidPaintOperation();
        if (!activeTool) combo().RefreshCurrentComboNum();
        if (voxelDataModel->IsColorFinished(currentColorIndex)) {
            SetColorToggleOK(currentColorIndex, true);
            StartCoroutine(SelectNextColorRoutine(true));
        }
        if (onComplete) onComplete();
    }
    // Painted now or before: the remaining count, the toggle's look and the OK button.
    RefreshRestLableText();
    UpdateCompleteStateForCurrentToggle();
    SetOKBtnStatus(true);
}

void GameController::OnTapVoxel(const engine::RaycastHit& hit) {
    const engine::Vector3 point = hit.point;
    PaintCube(hit, [this, point] {
        StopPool(kHintPool);
        if (!IsTutorialComplete())
            if (TutorialManager* t = TutorialManager::instace) t->CheckIfTapFinished();
        if (!is2DMode) PlayPoolParticle(kTapPool, point);
        lastPaintedTime = engine::Time::time();
        tools().RecordLastPaintingTime();
    });
}

void GameController::OnTapIntercepted(const engine::RaycastHit&) { StopPool(kHintPool); }

void GameController::OnTap(engine::Vector2 screenPoint) {
    engine::Gesture g;
    g.state = engine::GestureState::Recognized;
    g.position = g.startPosition = screenPoint;
    if (PaintingGestureRouter* router = PaintingGestureRouter::Instance) router->OnTap(g);
    else engine::Log::Warning("[GameController] A tap came with no gesture router in the scene");
}

void GameController::OnLongPress(engine::Vector2 screenPoint) {
    engine::Gesture g;
    g.state = engine::GestureState::Recognized;
    g.position = g.startPosition = screenPoint;
    if (PaintingGestureRouter* router = PaintingGestureRouter::Instance) router->OnLongPress(g);
    else engine::Log::Warning("[GameController] A long press came with no gesture router in the scene");
}

void GameController::OnDragPaint(engine::GestureState state, engine::Vector2 position, engine::Vector2 delta) {
    engine::Gesture g;
    g.state = state;
    g.began = state != engine::GestureState::Failed;
    g.position = position;
    g.delta = delta;
    if (PaintingGestureRouter* router = PaintingGestureRouter::Instance) router->OnDragPaint(g);
    else engine::Log::Warning("[GameController] A drag came with no gesture router in the scene");
}

// ---------------------------------------------------------------- buttons

void GameController::OnBackHome() {
    // The host hears the click; the interface's particle camera closes.
    AndroidNativeCode::OnKilnBtnClick("player_btn_back");
    camera().UIParticleCameraClose();
    // The completion video goes.
    DeleteVideoFiles();
    // The progress is saved (a model that never opened has nothing to save).
    const std::string name = PaintDataIO::ModelName(currentFilename);
    if (voxfileLoaded) {
        progress.SaveDataOnExitPaint();
        progress.RecordPaintedCount();
    }
    // The host is told what was painted.
    if (KilnNativeMethod* native = KilnNativeMethod::Instance) {
        MirGameHelper::BackToGame(voxelDataModel->IsModelPainted(), name, native->itemInfo.forSale,
                                  voxelDataModel->IsAllColorFinished(), progress.LoadTemplateMaxComboNum());
    }
    // A click, the home events.
    SoundsManager::PlayButtonClick();
    analytics().TrackEvent("tap_home");
    analytics().ModelEvent("quit_editor");
    // The scene left is remembered and "Home" opens.
    CrossSceneDataManager::lastSceneName = engine::SceneManager::GetActiveScene().name();
    engine::SceneManager::LoadScene(std::string(scene_names::kHome));
}

void GameController::ZoomInModel() { camera().ZoomInToMax(); }

void GameController::FilpModel() { camera().FilpModel(is2DMode); }

void GameController::ResetCamera(bool playSound) {
    if (playSound) SoundsManager::PlayButtonClick();
    if (!mainCamera) return;
    if (engine::GameObject* root = modelRoot.get()) camera().ResetCamera(*root, is2DMode);
}

// ---------------------------------------------------------------- small operations

void GameController::SetOKBtnStatus(bool shouldPlayParticle) {
    if (!voxelDataModel->IsAllColorFinished()) {
        if (engine::UiImage* image = OKBtnImage.get(); image && ResMgr::Instance && ResMgr::Instance->paintedSprite)
            image->sprite = ResMgr::Instance->paintedSprite;
        if (ButtonShaker* s = btnShaker.get()) s->Pause();
        return;
    }
    // Every colour is finished: the completion steps, once per model opened (a later tap on
    // the finished model, or a tool that finds nothing left, starts nothing again).
    if (completionHandled_) return;
    completionHandled_ = true;
    // The tool hints stop, the OK button takes its finished look, the model is framed again.
    tools().SetPropertyTutorialEnable(false);
    if (UIController* ui = UIController::Instance)
        if (engine::GameObject* promo = ui->shareRedPacket.get()) promo->SetActive(false);
    if (engine::UiImage* image = OKBtnImage.get(); image && ResMgr::Instance && ResMgr::Instance->allPaintSprite)
        image->sprite = ResMgr::Instance->allPaintSprite;
    if (ButtonShaker* s = btnShaker.get()) s->Resume();
    if (!IsARPreviewActive()) ResetCamera(false);
    // The celebration and the reward, then the tools put away.
    PaintComplete(shouldPlayParticle);
}

void GameController::SetMaxZoom() { camera().SetFitZoom(); }

void GameController::SetLight() {
    if (engine::GameObject* l = lightMode3D.get()) l->SetActive(!is2DMode);
    if (engine::GameObject* l = lightMode2D.get()) l->SetActive(is2DMode);
}

void GameController::RefreshRestLableText() {
    if (currentColorIndex < 0) return;
    engine::Text* label = restLabel.get();
    if (!label || !label->gameObject().activeInHierarchy()) return;
    const std::string count = std::to_string(GetCurrentRestColorCount());
    if (label->text == count) return;
    label->text = count;
    if (engine::Animator* a = _resetTextAni.get()) a->Play("ResetTextChangeOnce", -1, 0.0f);
}

int GameController::GetCurrentRestColorCount() const {
    if (currentColorIndex < 0 || currentColorIndex > 255) return 0;
    return (*voxelDataModel->colorCountArray)[size_t(currentColorIndex)];
}

void GameController::VibrateDevice() {
    if (isVibrate) MirGameHelper::VibrateDevice();
}

void GameController::RefreshInGameCanvas() {
    if (!isInTutorial) ar().RefreshARButton();
    if (engine::GameObject* g = inGameGroup.get()) g->SetActive(true);
    if (IsTutorialComplete())
        for (ColorToggle* t : PaletteToggles())
            if (engine::Toggle* toggle = t->toggle.get()) toggle->SetInteractable(true);
    RefreshRestLableText();
}

void GameController::StopPoolerParticle() {
    for (int i = 0; i < 4; ++i) StopPool(i);
}

void GameController::UpdatePropButtonStateForTutorial() {
    if (engine::Button* b = hintButton.get()) b->SetInteractable(false);
    if (engine::Toggle* b = bombButton.get()) b->SetInteractable(false);
    if (engine::Button* b = bucketButton.get()) b->SetInteractable(false);
    tools().SetPropLooksInteractable(true);
}

bool GameController::GetIslandTutorialShowedState() const { return AndroidNativeCode::GetIsShowIslandNewGuide(); }

void GameController::SetIslandTutorialShowedState(bool state) { AndroidNativeCode::SetIsShowIslandNewGuide(state); }

void GameController::DeleteVideoFiles() {
    if (capturedVideoPath.empty()) return;
    if (engine::Exists(capturedVideoPath)) engine::DeleteFile(capturedVideoPath);
}

void GameController::SetToolButtonsInteractable(bool interactable) {
    if (engine::Button* b = hintButton.get()) b->SetInteractable(interactable);
    if (engine::Toggle* b = bombButton.get()) b->SetInteractable(interactable);
    if (engine::Button* b = bucketButton.get()) b->SetInteractable(interactable);
    tools().SetPropLooksInteractable(interactable);
}

void GameController::SetHintButtonInteractable(bool interactable) {
    if (engine::Button* b = hintButton.get()) b->SetInteractable(interactable);
    tools().SetHintPropLookInteractable(interactable);
}

}  // namespace kiln
