// The share panel's HD screenshot (the main camera's centre square, the watermark stamped at
// its place, the frame that shows it) and the share panel's actions as the host sees them.
#include "completion_capture_support.h"

#include "capture/capture_art.h"
#include "capture/main_camera_capture.h"
#include "painting/camera_link.h"
#include "capture/share_actions.h"
#include "engine/io/paths.h"
#include "engine/render/graphics.h"
#include "engine/render/texture.h"
#include "host/android_native_code.h"
#include "engine/ui/raw_image.h"

namespace kiln::testing {
namespace {

using engine::Color32;
using engine::HostArgs;
using engine::HostValue;

class ShareScene : public CaptureScene {
protected:
    void OpenFlag() {
        ASSERT_TRUE(OpenAndWait(WriteFlag()));
        Settle(1.5);
    }
    // A stand-in capture file of this type, as the game's own path names it.
    std::string MakeCapture(int type) {
        const std::string path = type == 0 ? h.TemporaryPath("captured/VoxelImage1700000001.png") : h.TemporaryPath(".video/flag.mp4");
        Write(path, type == 0 ? "png bytes" : "mp4 bytes");
        (type == 0 ? gc().capturedImagePath : gc().capturedVideoPath) = path;
        return path;
    }
    std::vector<HostArgs> ArgsOf(const std::string& method) {
        std::vector<HostArgs> out;
        for (const auto& c : h.host().Calls(method)) out.push_back(c.args);
        return out;
    }
    // The last argument of each call (the path; the share class also gets the context first).
    std::vector<std::string> PathsOf(const std::string& method) {
        std::vector<std::string> out;
        for (const auto& c : h.host().Calls(method)) out.push_back(c.args.empty() ? "" : c.args.back().AsString());
        return out;
    }
    std::vector<std::string> events;
    void TrackEvents() {
        gc().services.analytics = std::make_unique<RecordingAnalytics>(events, "model ", "event ", std::nullopt);
    }
};

TEST_F(CompletionWithCapture, TheCameraButtonSavesTheCentreSquareWithTheWatermarkAndTheFrameShowsIt) {
    ReachTheSharePanel();
    Shot("share_panel");
    CaptureController::clockSeconds = [] { return int64_t(1700000000); };
    // The model stops turning, so that the picture drawn here and the capture see one view.
    gc().camera().SetYawing(false, 60);
    Settle(1.5);
    engine::Camera& cam = *gc().mainCamera;
    // What the main camera shows at 1024 wide for a 1080 x 1920 screen: 1024 x 1820, whose
    // centre square starts 398 rows above the bottom.
    const engine::Image full = engine::Graphics::Get().RenderCameraToImage(cam, 1024, 1820);
    ASSERT_EQ(full.height, 1820);
    const engine::Image centre = MainCameraCapture::CropRows(full, 1024, 398);
    ASSERT_FALSE(gc().captureFrameCanvas->activeSelf());

    // The share panel's camera button.
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Camera"));
    const std::string path = h.TemporaryPath("captured/VoxelImage1700000000.png");
    ASSERT_TRUE(engine::Exists(path));
    KeepFile(path, "hd_screenshot.png");
    EXPECT_EQ(gc().capturedImagePath, path);
    EXPECT_EQ(gc().hdPicName, path);
    std::optional<engine::Image> saved = engine::LoadImageFile(path);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->width, 1024);
    ASSERT_EQ(saved->height, 1024);
    // Pixel for pixel: the centre square with the watermark blended in at (824, 20) from the
    // bottom-left, and only there.
    const engine::Image& mark = CaptureArt::Watermark();
    const engine::Image want = CaptureController::AddWatermark(centre, mark, 824, 20);
    int mismatches = 0, stamped = 0;
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (saved->At(x, y) != want.At(x, y)) ++mismatches;
            const bool inStamp = x >= 824 && x < 824 + mark.width && (1023 - y) >= 20 && (1023 - y) < 20 + mark.height;
            if (saved->At(x, y) != centre.At(x, y)) {
                ++stamped;
                EXPECT_TRUE(inStamp) << "changed outside the watermark at " << x << "," << y;
                if (!inStamp) return;
            }
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(stamped, mark.width * mark.height / 2) << "the watermark shows";
    // The square is the middle of the picture: the model (in the middle of the screen) is in it.
    EXPECT_NE(centre.At(512, 512), full.At(2, 2));

    // The frame appears half a second later, with the picture unstamped under its own
    // watermark object.
    h.RunFor(0.3);
    EXPECT_FALSE(gc().captureFrameCanvas->activeSelf());
    h.RunFor(0.4);
    EXPECT_TRUE(Shown("CaptureFrameCanvas/BackgroundImg/FrameImage/WaterMark"));
    auto* raw = engine::UiTesting::Find("CaptureFrameCanvas/BackgroundImg/FrameImage/CaptureRawImage")->GetComponent<engine::RawImage>();
    ASSERT_TRUE(raw->texture);
    EXPECT_EQ(raw->texture.get(), static_cast<engine::Texture*>(CaptureController::instance->hdCaptureTexture.get()));
    EXPECT_EQ(CaptureController::instance->hdCaptureTexture->image().At(900, 1000), centre.At(900, 1000));
    h.RunFor(0.5);
    Screenshot("capture_frame");

    // Save and share from the frame.
    ASSERT_TRUE(h.Click("CaptureFrameCanvas/BackgroundImg/FrameImage/Save"));
    const std::string copy = h.root() + "/media/VoxelVideo/VoxelImage1700000000.png";
    EXPECT_TRUE(engine::Exists(copy));
    EXPECT_EQ(Read(copy), Read(path));
    EXPECT_EQ(PathsOf("refreshFolder"), (std::vector<std::string>{copy}));
    ASSERT_TRUE(h.Click("CaptureFrameCanvas/BackgroundImg/FrameImage/Share"));
    EXPECT_EQ(PathsOf("shareMore"), (std::vector<std::string>{path}));
    ASSERT_TRUE(h.Click("CaptureFrameCanvas/BackgroundImg/FrameImage/PhotoApp"));
    EXPECT_EQ(PathsOf("shareToIns"), (std::vector<std::string>{path})) << "the picture to the photo-sharing app";

    // Closing lets the picture go.
    ASSERT_TRUE(h.Click("CaptureFrameCanvas/BackgroundImg/FrameImage/Close"));
    EXPECT_FALSE(gc().captureFrameCanvas->activeSelf());
    EXPECT_FALSE(CaptureController::instance->hdCaptureTexture);
    EXPECT_FALSE(raw->texture);
}

TEST_F(ShareScene, SavingCopiesIntoTheMediaFolderConfirmsAndAsksTheHostToRescan) {
    OpenFlag();
    TrackEvents();
    struct Case {
        int type;
        const char* rescan;
        const char* other;
    };
    for (const Case& c : {Case{0, "refreshFolder", "refreshVideoFolder"}, Case{1, "refreshVideoFolder", "refreshFolder"}, Case{7, "refreshVideoFolder", "refreshFolder"}}) {
        h.host().ClearCalls();
        events.clear();
        const std::string source = MakeCapture(c.type);
        const std::string copy = h.root() + "/media/VoxelVideo/" + engine::FileName(source);
        // An older copy of the same name is replaced.
        Write(copy, "old");
        EXPECT_EQ(ShareActions::OnClickSave(c.type), copy) << c.type;
        EXPECT_EQ(Read(copy), Read(source)) << c.type;
        EXPECT_EQ(ArgsOf("showToast"), (std::vector<HostArgs>{{"Saved to your gallery"}})) << c.type;
        EXPECT_EQ(PathsOf(c.rescan), (std::vector<std::string>{copy})) << c.type;
        EXPECT_EQ(h.host().Count(c.other), 0u) << c.type;
        EXPECT_EQ(events, (std::vector<std::string>{"event tap_save", "model video_save"})) << c.type;
    }
}

TEST_F(ShareScene, WithoutAMediaFolderNothingIsCopiedNoToastButTheHostIsAsked) {
    OpenFlag();
    const std::string source = MakeCapture(1);
    engine::Paths::SetExternalMediaRoots({h.root() + "/no-such-folder"});
    EXPECT_EQ(ShareActions::OnClickSave(1), "");
    EXPECT_EQ(h.host().Count("showToast"), 0u);
    EXPECT_EQ(PathsOf("refreshVideoFolder"), (std::vector<std::string>{"flag.mp4"}));
    EXPECT_FALSE(engine::DirectoryExists(h.root() + "/no-such-folder/VoxelVideo"));
}

TEST_F(ShareScene, ACaptureThatWasNeverMadeIsNeitherSavedNorShared) {
    OpenFlag();
    gc().capturedVideoPath = h.TemporaryPath(".video/gone.mp4");
    EXPECT_EQ(ShareActions::OnClickSave(1), "");
    ShareActions::OnClickShare(1);
    ShareActions::OnClickInstagram(0);
    EXPECT_EQ(h.host().Count("showToast"), 0u);
    EXPECT_EQ(h.host().Count("refreshVideoFolder"), 0u);
    EXPECT_EQ(h.host().Count("shareMore"), 0u);
    EXPECT_EQ(h.host().Count("shareToIns"), 0u);
    EXPECT_TRUE(h.LogContains("no video to use"));
    EXPECT_TRUE(h.LogContains("no screenshot to use"));
}

TEST_F(ShareScene, SharingHandsTheCaptureToTheHostByMethod) {
    OpenFlag();
    TrackEvents();
    const std::string picture = MakeCapture(0), video = MakeCapture(1);
    ShareActions::OnClickShare(1);
    ShareActions::OnClickShare(0);
    EXPECT_EQ(PathsOf("shareMore"), (std::vector<std::string>{video, picture}));
    EXPECT_EQ(events, (std::vector<std::string>{"event tap_share", "model video_share", "event tap_share", "model video_share"}));
    ShareActions::OnClickInstagram(1);
    EXPECT_EQ(PathsOf("shareToIns"), (std::vector<std::string>{video}));
    // Each share first initialises the host's share class; all are static calls on it.
    EXPECT_EQ(h.host().Count("initShareUtils"), 3u);
    for (const char* m : {"shareMore", "shareToIns"})
        for (const auto& c : h.host().Calls(m)) EXPECT_EQ(c.className, AndroidNativeCode::kShareClass);
}

TEST_F(ShareScene, CopyTagsAddsTheOwnerAndTheProfileButtonFollowsTheBioLink) {
    OpenFlag();
    Info& info = KilnNativeMethod::Instance->itemInfo;
    struct Case {
        std::string owner, bio;
        std::string clipboard;
        bool button;
    };
    const std::string tags(ShareActions::kTagLine);
    const Case cases[] = {
        {"Ann", "https://www.instagram.com/ann.voxels", tags + " Ann", true},
        {"", "", tags, false},
    };
    engine::GameObject* button = engine::GameObject::Create("instagramShareLink");
    for (const Case& c : cases) {
        h.host().ClearCalls();
        info.owner = c.owner;
        info.bioUrl = c.bio;
        EXPECT_EQ(ShareActions::ShareByClipboarManager(), c.clipboard);
        EXPECT_EQ(ArgsOf("SetClipboardText"), (std::vector<HostArgs>{{c.clipboard}}));
        EXPECT_EQ(ArgsOf("showToast"), (std::vector<HostArgs>{{"Tags copied"}}));
        ShareActions::SkipInstagramPage();
        EXPECT_EQ(ArgsOf("OpenURL"), c.bio.empty() ? std::vector<HostArgs>{} : std::vector<HostArgs>{{c.bio}});
        button->SetActive(!c.button);
        ShareActions::DisplayBioButton(button);
        EXPECT_EQ(button->activeSelf(), c.button);
    }
    // Pictures have no profile button: it is left alone.
    info.bioUrl = "https://www.instagram.com/ann.voxels";
    gc().is2DMode = true;
    button->SetActive(false);
    ShareActions::DisplayBioButton(button);
    EXPECT_FALSE(button->activeSelf());
}

}  // namespace
}  // namespace kiln::testing
