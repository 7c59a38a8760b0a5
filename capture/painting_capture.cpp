/*
 * Connects the painting scene's captures when the scene is built. BuildPaintingCapture adds the
 * recorders to the cameras and the controller's object, builds the screenshot frame and the flash,
 * then gives the GameController three service objects. Later calls arrive through those services,
 * which pass them on to the components or to ShareActions and check a component reference before
 * using it. A recording runs as start, end card on, end card off, stop, and its file path comes
 * back through the handler given at the start.
 */
#include "capture/painting_capture.h"

#include <memory>
#include <string>

#include "capture/batch_capture_tool.h"
#include "capture/capture_art.h"
#include "capture/capture_controller.h"
#include "capture/capture_still_image.h"
#include "capture/main_camera_capture.h"
#include "capture/share_actions.h"
#include "capture/video_capture_manager.h"
#include "capture/video_recorder_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "host/mir_game_helper.h"
#include "shell/ui_kit.h"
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

// Both clips address objects by their path below the canvas that holds the animator, so the names
// BackgroundImg and FrameImage and their nesting must match what BuildCaptureFrame creates.
// CaptureAppear grows the card from 0.6 to 1.05 of its size at 0.2 s and settles at 1 by 0.3 s,
// while the background's alpha reaches 1 at 0.2 s.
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
    // Converts pixels of the 1024-wide screenshot into canvas units: 900 / 1024 is about 0.879.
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
    // The card is 1160 high and reaches from -580 to 580 around its centre. Raising the picture by
    // 70 puts it between -380 and 520, which leaves 60 above it and 200 below for the buttons.
    const Vector2 pictureCentre{0, 70};
    RectTransform* raw = Centre(Ui("CaptureRawImage", &frame->transform()), pictureCentre, {kPicture, kPicture});
    auto* rawImage = raw->gameObject().AddComponent<engine::RawImage>();
    rawImage->raycastTarget = false;

    const engine::Image& mark = CaptureArt::Watermark();
    const Vector2 markSize{float(mark.width) * kScale, float(mark.height) * kScale};
    const Vector2 pictureBottomLeft{pictureCentre.x - kPicture / 2, pictureCentre.y - kPicture / 2};
    // Measured from the picture's bottom-left corner at (-450, -380), as the stamp in the file is
    // from its own. The mark's left edge lands at -450 + 824 * 900 / 1024, about 274.2, and its
    // lower edge at -380 + 20 * 900 / 1024, about -362.4; adding half the mark's size gives its
    // centre.
    const Vector2 markCentre{pictureBottomLeft.x + float(CaptureController::kWatermarkX) * kScale + markSize.x / 2,
                             pictureBottomLeft.y + float(CaptureController::kWatermarkY) * kScale + markSize.y / 2};
    RectTransform* markRt = Centre(Ui("WaterMark", &frame->transform()), markCentre, markSize);
    Picture(markRt, engine::Sprite::Create(engine::Texture2D::FromImage(mark)), Color::white(), false)->raycastTarget = false;

    // The button centres sit at -480, so pills 130 high keep 35 units to the picture above and to
    // the card's edge below.
    const float buttonsY = pictureBottomLeft.y - 100;
    const Vector2 pill{270, 130};
    const float step = 290;
    engine::Button* save = PillButton("Save", &frame->transform(), {-step, buttonsY}, pill, Localized("ID_SAVE", "Save"),
                                      FlatPill(SceneColors::kAccent, Color::white()));
    engine::Button* share = PillButton("Share", &frame->transform(), {0, buttonsY}, pill, Localized("ID_SHARE", "Share"),
                                       FlatPill({0.93f, 0.94f, 0.96f, 1}, SceneColors::kInk));
    engine::Button* photoApp = PillButton("PhotoApp", &frame->transform(), {step, buttonsY}, pill,
                                          Localized("ID_PHOTO_APP", "Post"), FlatPill({0.93f, 0.94f, 0.96f, 1}, SceneColors::kInk));
    save->onClick.AddListener([] { ShareActions::OnClickSave(0); });
    share->onClick.AddListener([] { ShareActions::OnClickShare(0); });
    photoApp->onClick.AddListener([] { ShareActions::OnClickInstagram(0); });

    RectTransform* close = Centre(Ui("Close", &frame->transform()), {kPicture / 2 + 10, (kPicture + 260) / 2 - 10}, {130, 130});
    UiImage* closeFace = Picture(close, engine::UiSprites::Circle(130), SceneColors::kInk, false);
    auto* closeButton = close->gameObject().AddComponent<engine::Button>();
    closeButton->targetGraphic = closeFace;
    Label(Centre(Ui("Label", &close->transform()), {0, 4}, {130, 130}), "\xC3\x97", 80, Color::white());
    // The click handler keeps a reference it can check instead of the capture argument itself, so
    // a click that comes when the component is gone does nothing.
    engine::Ref<CaptureController> ref(&capture);
    closeButton->onClick.AddListener([ref] {
        if (CaptureController* c = ref.get()) c->OnCloseCaptureFrame();
    });

    auto* animator = canvas->AddComponent<engine::Animator>();
    animator->controller = FrameAnimator();
    canvas->SetActive(false);

    // CaptureController reaches the frame's parts through these fields and the canvas through the
    // GameController, so all four are filled in before the services are handed out.
    capture.captureRawImg = rawImage;
    capture.frameWaterMark = &markRt->gameObject();
    capture.captureFrameAnimator = animator;
    gc.captureFrameCanvas = canvas;

    // The camera flash over everything.
    GameObject* flashCanvas = RootCanvas("CaptureFlash", 50);
    RectTransform* flash = Ui("Lighting", &flashCanvas->transform());
    flash->StretchToParent();
    UiImage* white = Picture(flash, engine::UiSprites::RoundedRect(4), {1, 1, 1, 0}, true);
    // The flash covers the whole screen even while transparent; as a raycast target it would catch
    // the taps meant for the interface below.
    white->raycastTarget = false;
    auto* flashAnimator = flash->gameObject().AddComponent<engine::Animator>();
    flashAnimator->controller = FlashAnimator();
    capture.lightingEffect = flashAnimator;
}


// The capture cameras, the thumbnail and the batch tool.
class CaptureServices : public PaintingCapture {
public:
    CaptureServices(VideoCaptureManager* video, VideoRecorderController* recorder, CaptureController* capture,
                    MainCameraCapture* hd, BatchCaptureTool* batch)
        : video_(video), recorder_(recorder), capture_(capture), hd_(hd), batch_(batch) {}
    // The assistant camera is passed on only when both the video manager and the recorder
    // controller exist. The HD component is merely switched off, since its stills are rendered by
    // direct calls that do not depend on it being enabled.
    void SetupCapture() override {
        if (VideoCaptureManager* v = video_.get())
            if (VideoRecorderController* r = recorder_.get()) v->captureCamera = r->GetAssistantCamera();
        if (MainCameraCapture* m = hd_.get()) m->SetEnabled(false);
    }
    void RunBatchCapture() override {
        if (BatchCaptureTool* b = batch_.get()) b->StartCoroutine(b->Run());
    }
    // The result is dropped here, so the caller does not learn whether the thumbnail was written.
    void CaptureStillImg(const std::string& modelName) override {
        if (CaptureController* c = capture_.get()) c->CaptureStillImgNamed(modelName);
    }

private:
    engine::Ref<VideoCaptureManager> video_;
    engine::Ref<VideoRecorderController> recorder_;
    engine::Ref<CaptureController> capture_;
    engine::Ref<MainCameraCapture> hd_;
    engine::Ref<BatchCaptureTool> batch_;
};

// The completion video: the recording goes next to the model's saved videos; the file's
// arrival is reported to whoever started it.
class RecorderServices : public CompletionRecorder {
public:
    RecorderServices(GameController& gc, VideoCaptureManager* video, VideoRecorderController* recorder)
        : gc_(&gc), video_(video), recorder_(recorder) {}
    // Returns false when there is no video manager or it refuses the start; onWritten is then
    // dropped without being called, so the caller must go by the result.
    bool StartRecordVideo(std::function<void(const std::string& path)> onWritten) override {
        VideoCaptureManager* v = video_.get();
        if (!v) return false;
        // The path is set before the start. With no current file name, the manager's outputPath
        // stays as it was.
        if (GameController* g = gc_.get(); g && !g->currentFilename.empty())
            v->outputPath = MirGameHelper::GetSavedVideoPath(g->currentFilename);
        if (!v->StartRecordVideo()) return false;
        // The handler is a single static slot, filled only after an accepted start, so a refused
        // one leaves the earlier handler in place.
        VideoCaptureManager::videoCaptureCompleteHandler = std::move(onWritten);
        return true;
    }
    void SetEndLogoState(bool state) override {
        VideoRecorderController* r = recorder_.get();
        if (!r) return;
        // The recorder goes first because endLogoShown is read below: the still picture is used
        // only when the card is reported as shown, and a false state ends it.
        r->SetEndLogoState(state);
        // The card covers the whole picture and does not move: one picture of it serves every
        // frame it shows.
        if (VideoCaptureManager* v = video_.get()) v->SetStillPicture(state && r->endLogoShown());
    }
    void StopRecordVideo() override {
        if (VideoCaptureManager* v = video_.get()) v->StopRecordVideo();
    }

private:
    engine::Ref<GameController> gc_;
    engine::Ref<VideoCaptureManager> video_;
    engine::Ref<VideoRecorderController> recorder_;
};

// The share panel's actions and the HD screenshot.
class ShareServices : public PaintingShare {
public:
    explicit ShareServices(CaptureController* capture) : capture_(capture) {}
    void OnClickSave(int type) override { ShareActions::OnClickSave(type); }
    void OnClickShare(int type) override { ShareActions::OnClickShare(type); }
    void OnClickInstagram(int type) override { ShareActions::OnClickInstagram(type); }
    void ShareByClipboarManager() override { ShareActions::ShareByClipboarManager(); }
    void SkipInstagramPage() override { ShareActions::SkipInstagramPage(); }
    void DisplayBioButton(engine::GameObject* button) override { ShareActions::DisplayBioButton(button); }
    void CaptureHDScreenShot() override {
        if (CaptureController* c = capture_.get()) c->CaptureHDScreenShot();
    }
    void OnCloseCaptureFrame() override {
        if (CaptureController* c = capture_.get()) c->OnCloseCaptureFrame();
    }

private:
    engine::Ref<CaptureController> capture_;
};

}  // namespace

// Needs the scene's controller; without one nothing is built. A missing still or main camera
// leaves its component pointer null, and the services are built all the same.
void BuildPaintingCapture(MainSceneObjects& scene) {
    GameController* gc = scene.gameController;
    if (!gc) return;
    GameObject& controllerObject = gc->gameObject();

    // The still camera draws what the scene's cameras draw, without the end card.
    CaptureStillImage* still = nullptr;
    if (engine::Camera* captureCamera = scene.rig.captureCamera) {
        // Only the end card's bits are cleared, so the camera's other layers stay as the scene set
        // them. The same is done for the main and particle cameras below.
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

    // The services come last because they take references to the components made above.
    gc->services.capture = std::make_unique<CaptureServices>(video, recorder, capture, hd, batch);
    gc->services.recorder = std::make_unique<RecorderServices>(*gc, video, recorder);
    gc->services.share = std::make_unique<ShareServices>(capture);
}

}  // namespace kiln
