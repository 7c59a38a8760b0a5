#include "capture/painting_capture.h"

#include <memory>
#include <string>

#include "capture/batch_capture_tool.h"
#include "capture/capture_art.h"
#include "capture/capture_controller.h"
#include "capture/capture_still_image.h"
#include "capture/completion_recording.h"
#include "capture/main_camera_capture.h"
#include "capture/share_actions.h"
#include "capture/share_panel_calls.h"
#include "capture/video_capture_manager.h"
#include "capture/video_recorder_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "host/mir_game_helper.h"
#include "painting/ui_kit.h"
#include "painting/game_controller.h"
#include "painting/main_scene.h"
#include "painting/main_scene_art.h"

namespace kiln {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

// The painting scene's interface building blocks.
using ui_kit::Centre;
using ui_kit::Label;
using ui_kit::Localized;
using ui_kit::Picture;
using ui_kit::PillButton;
using ui_kit::RootCanvas;
using ui_kit::Ui;

// The frame's buttons: flat pills.
ui_kit::PillLook FlatPill(Color face, Color ink) {
    return {.faceColour = face, .textColour = ink, .shadow = false, .textSize = UiStyle::kButtonTextSize, .textLift = 0};
}

std::shared_ptr<engine::AnimatorController> FlashAnimator() {
    auto c = std::make_shared<engine::AnimatorController>();
    auto idle = std::make_shared<engine::AnimationClip>("Idle");
    idle->AddCurve("", engine::AnimatedProperty::Alpha, {{0, 0}});
    auto flash = std::make_shared<engine::AnimationClip>("Lighting");
    flash->AddCurve("", engine::AnimatedProperty::Alpha, {{0, 0}, {0.05f, 0.9f}, {0.4f, 0}},
                    engine::AnimationClip::Interpolation::Linear);
    c->AddState("Idle", idle);
    c->AddState("Lighting", flash);
    c->defaultState = "Idle";
    return c;
}

std::shared_ptr<engine::AnimatorController> FrameAnimator() {
    auto c = std::make_shared<engine::AnimatorController>();
    auto shown = std::make_shared<engine::AnimationClip>("Shown");
    shown->AddCurve("BackgroundImg/FrameImage", engine::AnimatedProperty::Scale, {{0, 1}});
    auto appear = std::make_shared<engine::AnimationClip>("CaptureAppear");
    appear->AddCurve("BackgroundImg/FrameImage", engine::AnimatedProperty::Scale, {{0, 0.6f}, {0.2f, 1.05f}, {0.3f, 1}},
                     engine::AnimationClip::Interpolation::Smooth);
    appear->AddCurve("BackgroundImg", engine::AnimatedProperty::Alpha, {{0, 0}, {0.2f, 1}},
                     engine::AnimationClip::Interpolation::Linear);
    c->AddState("Shown", shown);
    c->AddState("CaptureAppear", appear);
    c->defaultState = "Shown";
    return c;
}

// The screenshot frame: a dimmed screen, a white card with the picture, the frame's own
// watermark over the picture's corner where the saved file carries it, save, share and close.
void BuildCaptureFrame(CaptureController& capture, GameController& gc) {
    constexpr float kPicture = 900;
    constexpr float kScale = kPicture / float(CaptureController::kHDSize);
    GameObject* canvas = RootCanvas("CaptureFrameCanvas", 40);
    Transform* root = &canvas->transform();
    RectTransform* background = Ui("BackgroundImg", root);
    background->StretchToParent();
    Picture(background, engine::UiSprites::RoundedRect(4), {0.12f, 0.13f, 0.17f, 0.62f}, true);
    // A canvas group fades the whole frame in.
    background->gameObject().AddComponent<engine::CanvasGroup>();

    RectTransform* frame = Centre(Ui("FrameImage", &background->transform()), {0, 40}, {kPicture + 60, kPicture + 260});
    Picture(frame, engine::UiSprites::RoundedRect(UiStyle::kCardRadius), SceneColors::kPanel, true);
    const Vector2 pictureCentre{0, 70};
    RectTransform* raw = Centre(Ui("CaptureRawImage", &frame->transform()), pictureCentre, {kPicture, kPicture});
    auto* rawImage = raw->gameObject().AddComponent<engine::RawImage>();
    rawImage->raycastTarget = false;

    const engine::Image& mark = CaptureArt::Watermark();
    const Vector2 markSize{float(mark.width) * kScale, float(mark.height) * kScale};
    const Vector2 pictureBottomLeft{pictureCentre.x - kPicture / 2, pictureCentre.y - kPicture / 2};
    const Vector2 markCentre{pictureBottomLeft.x + float(CaptureController::kWatermarkX) * kScale + markSize.x / 2,
                             pictureBottomLeft.y + float(CaptureController::kWatermarkY) * kScale + markSize.y / 2};
    RectTransform* markRt = Centre(Ui("WaterMark", &frame->transform()), markCentre, markSize);
    Picture(markRt, engine::Sprite::Create(engine::Texture2D::FromImage(mark)), Color::white(), false)->raycastTarget = false;

    const float buttonsY = pictureBottomLeft.y - 100;
    engine::Button* save = PillButton("Save", &frame->transform(), {-220, buttonsY}, {380, 130}, Localized("ID_SAVE", "Save"),
                                      FlatPill(SceneColors::kAccent, Color::white()));
    engine::Button* share = PillButton("Share", &frame->transform(), {220, buttonsY}, {380, 130}, Localized("ID_SHARE", "Share"),
                                       FlatPill({0.93f, 0.94f, 0.96f, 1}, SceneColors::kInk));
    save->onClick.AddListener([] { ShareActions::OnClickSave(0); });
    share->onClick.AddListener([] { ShareActions::OnClickShare(0); });

    RectTransform* close = Centre(Ui("Close", &frame->transform()), {kPicture / 2 + 10, (kPicture + 260) / 2 - 10}, {130, 130});
    UiImage* closeFace = Picture(close, engine::UiSprites::Circle(130), SceneColors::kInk, false);
    auto* closeButton = close->gameObject().AddComponent<engine::Button>();
    closeButton->targetGraphic = closeFace;
    Label(Centre(Ui("Label", &close->transform()), {0, 4}, {130, 130}), "\xC3\x97", 80, Color::white());
    engine::Ref<CaptureController> ref(&capture);
    closeButton->onClick.AddListener([ref] {
        if (CaptureController* c = ref.get()) c->OnCloseCaptureFrame();
    });

    auto* animator = canvas->AddComponent<engine::Animator>();
    animator->controller = FrameAnimator();
    canvas->SetActive(false);

    capture.captureRawImg = rawImage;
    capture.frameWaterMark = &markRt->gameObject();
    capture.captureFrameAnimator = animator;
    gc.captureFrameCanvas = canvas;

    // The camera flash over everything.
    GameObject* flashCanvas = RootCanvas("CaptureFlash", 50);
    RectTransform* flash = Ui("Lighting", &flashCanvas->transform());
    flash->StretchToParent();
    UiImage* white = Picture(flash, engine::UiSprites::RoundedRect(4), {1, 1, 1, 0}, true);
    white->raycastTarget = false;
    auto* flashAnimator = flash->gameObject().AddComponent<engine::Animator>();
    flashAnimator->controller = FlashAnimator();
    capture.lightingEffect = flashAnimator;
}

void ExtendMainScene(MainSceneObjects& scene) {
    GameController* gc = scene.gameController;
    if (!gc) return;
    GameObject& controllerObject = gc->gameObject();

    // The still camera draws what the scene's cameras draw, without the end card.
    CaptureStillImage* still = nullptr;
    if (engine::Camera* captureCamera = scene.rig.captureCamera) {
        captureCamera->cullingMask &= ~VideoRecorderController::kEndCardLayerMask;
        still = captureCamera->gameObject().AddComponent<CaptureStillImage>();
        still->Camera_ = captureCamera;
    }
    MainCameraCapture* hd = nullptr;
    if (engine::Camera* main = scene.rig.mainCamera) {
        main->cullingMask &= ~VideoRecorderController::kEndCardLayerMask;
        hd = main->gameObject().AddComponent<MainCameraCapture>();
    }
    if (engine::Camera* particles = scene.rig.uiParticleCamera) particles->cullingMask &= ~VideoRecorderController::kEndCardLayerMask;

    VideoRecorderController* recorder = VideoRecorderController::Build();
    auto* video = controllerObject.AddComponent<VideoCaptureManager>();
    video->mainCamera = scene.rig.mainCamera;
    auto* capture = controllerObject.AddComponent<CaptureController>();
    capture->stillCamera = still;
    auto* batch = controllerObject.AddComponent<BatchCaptureTool>();
    BuildCaptureFrame(*capture, *gc);

    engine::Ref<GameController> gcRef(gc);
    engine::Ref<VideoCaptureManager> videoRef(video);
    engine::Ref<VideoRecorderController> recorderRef(recorder);
    engine::Ref<CaptureController> captureRef(capture);
    engine::Ref<MainCameraCapture> hdRef(hd);
    engine::Ref<BatchCaptureTool> batchRef(batch);

    gc->progress.hooks.captureStillImg = [captureRef](const std::string& modelName) {
        if (CaptureController* c = captureRef.get()) c->CaptureStillImgNamed(modelName);
    };
    gc->hooks.setupCapture = [videoRef, recorderRef, hdRef] {
        if (VideoCaptureManager* v = videoRef.get())
            if (VideoRecorderController* r = recorderRef.get()) v->captureCamera = r->GetAssistantCamera();
        if (MainCameraCapture* m = hdRef.get()) m->SetEnabled(false);
        VideoCaptureManager::videoCaptureCompleteHandler = [](const std::string& path) {
            const CompletionRecording& rec = CompletionRecording::Current();
            if (rec.onCaptureEnd) rec.onCaptureEnd(path);
        };
    };
    gc->hooks.runBatchCapture = [batchRef] {
        if (BatchCaptureTool* b = batchRef.get()) b->StartCoroutine(b->Run());
    };

    CompletionRecording& rec = CompletionRecording::Current();
    rec.startRecordVideo = [videoRef, gcRef] {
        VideoCaptureManager* v = videoRef.get();
        if (!v) return false;
        if (GameController* g = gcRef.get(); g && !g->currentFilename.empty())
            v->outputPath = MirGameHelper::GetSavedVideoPath(g->currentFilename);
        return v->StartRecordVideo();
    };
    rec.stopRecordVideo = [videoRef] {
        if (VideoCaptureManager* v = videoRef.get()) v->StopRecordVideo();
    };
    rec.setEndLogoState = [recorderRef](bool state) {
        if (VideoRecorderController* r = recorderRef.get()) r->SetEndLogoState(state);
    };

    SharePanelCalls& panel = SharePanelCalls::Current();
    panel.onClickSave = [](int type) { ShareActions::OnClickSave(type); };
    panel.onClickShare = [](int type) { ShareActions::OnClickShare(type); };
    panel.onClickInstagram = [](int type) { ShareActions::OnClickInstagram(type); };
    panel.shareByClipboarManager = [] { ShareActions::ShareByClipboarManager(); };
    panel.skipInstagramPage = [] { ShareActions::SkipInstagramPage(); };
    panel.displayBioButton = [](engine::GameObject* button) { ShareActions::DisplayBioButton(button); };
    panel.captureHDScreenShot = [captureRef] {
        if (CaptureController* c = captureRef.get()) c->CaptureHDScreenShot();
    };
    panel.onCloseCaptureFrame = [captureRef] {
        if (CaptureController* c = captureRef.get()) c->OnCloseCaptureFrame();
    };
}

}  // namespace

void InstallPaintingCapture() { AddMainSceneExtension(ExtendMainScene); }

}  // namespace kiln
