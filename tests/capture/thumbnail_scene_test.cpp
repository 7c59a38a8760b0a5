// Thumbnails in the painting scene: written with the progress when the player leaves, on white
// for an unfinished model and on the scene's background once every colour is done, never
// during the AR preview; the batch tool's thumbnails of a folder of models.
#include "capture_test_support.h"

#include "capture/thumbnail_file.h"

#include "capture/batch_capture_tool.h"
#include "capture/capture_still_image.h"
#include "capture/completion_replay.h"
#include "engine/render/shader.h"

namespace kiln::testing {
namespace {

using engine::Color32;

class ThumbnailScene : public CaptureScene {
protected:
    // Pixels of the thumbnail that are not close to its corner's colour (the model's share).
    static int ModelPixels(const engine::Image& img) {
        const Color32 corner = img.At(2, 2);
        int n = 0;
        for (int y = 0; y < img.height; y += 2)
            for (int x = 0; x < img.width; x += 2)
                if (Distance(img.At(x, y), corner) > 40) ++n;
        return n;
    }
    static bool IsJpeg(const std::string& path) {
        const std::string bytes = Read(path);
        return bytes.size() > 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF;
    }
};

TEST_F(ThumbnailScene, LeavingAnUnfinishedModelWritesItsThumbnailOnWhite) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    PinchZoom(0.5f);
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.2);
    const std::string thumb = h.PersistentPath("Thumbnail/flag");
    EXPECT_FALSE(engine::Exists(thumb)) << "nothing is written while painting";

    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    ASSERT_TRUE(engine::Exists(thumb));
    Keep(thumb, "thumbnail_unfinished.jpg");
    EXPECT_TRUE(IsJpeg(thumb));
    std::optional<engine::Image> img = Picture(thumb);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 512);
    EXPECT_EQ(img->height, 512);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {509, 2}, {2, 509}, {509, 509}})
        EXPECT_LE(Distance(img->At(x, y), {255, 255, 255, 255}), 3) << x << "," << y << " " << img->At(x, y);
    // The model is in the middle of the picture (the colour being painted highlighted, the
    // painted voxel red).
    EXPECT_GT(ModelPixels(*img), 400);
    EXPECT_GT(Distance(img->At(256, 256), {255, 255, 255, 255}), 8);
}

TEST_F(ThumbnailScene, AThumbnailShowsNoNumbers) {
    // Unpainted voxels show their numbers on screen; the thumbnail shows the model without them.
    ASSERT_TRUE(OpenAndWait(WriteModel("plain", FlatModel({"111111", "111111", "222222", "222222"}))));
    Settle(1.5);
    PinchZoom(0.5f);
    auto dark = [](const engine::Image& img) {
        int n = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const Color32 c = img.At(x, y);
                if ((299 * c.r + 587 * c.g + 114 * c.b) / 1000 < 90) ++n;
            }
        return n;
    };
    const engine::Image screen = h.Screenshot();
    ASSERT_FALSE(screen.empty()) << "no frame could be drawn (the GPU context is part of the setup)";
    ASSERT_GT(dark(screen), 2000) << "the numbers show on screen";
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.5);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    const std::string thumb = h.PersistentPath("Thumbnail/plain");
    ASSERT_TRUE(engine::Exists(thumb));
    Keep(thumb, "thumbnail_no_numbers.jpg");
    std::optional<engine::Image> img = Picture(thumb);
    ASSERT_TRUE(img);
    EXPECT_GT(ModelPixels(*img), 400);
    EXPECT_LT(dark(*img), 40) << "no number strokes";
}

TEST_F(ThumbnailScene, AFinishedModelsThumbnailHasTheScenesBackgroundAndEverythingIsPutBack) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.0);
    ASSERT_EQ(CompletionReplay::PaintAllColourByColour(gc()), 12);
    ASSERT_TRUE(gc().IsAllColorFinished());
    h.RunFor(0.5);
    // The state a capture must not disturb: a voxel hidden (as the completion rendering
    // does), the root turned and moved, the numbers' fade.
    engine::GameObject* hidden = Voxel(0, 0, 0);
    ASSERT_NE(hidden, nullptr);
    hidden->SetActive(false);
    engine::Transform& root = gc().modelRoot->transform();
    root.SetLocalPosition({3, 1, 0});
    root.SetLocalEulerAngles({0, 40, 0});
    const engine::Vector3 scale = root.localScale();
    const float fade = engine::Shader::GetGlobalFloat("_TexValue");

    ASSERT_TRUE(CaptureController::instance->CaptureStillImg(gc().currentFilename));
    Keep(h.PersistentPath("Thumbnail/flag"), "thumbnail_finished.jpg");
    std::optional<engine::Image> img = Picture(h.PersistentPath("Thumbnail/flag"));
    ASSERT_TRUE(img);
    const engine::Color bg = gc().mainCamera->backgroundColor;
    const Color32 want = Color32::From(bg);
    ASSERT_GT(Distance(want, {255, 255, 255, 255}), 8) << "the scene's background is not white";
    for (auto [x, y] : std::vector<std::pair<int, int>>{{2, 2}, {509, 2}, {2, 509}, {509, 509}})
        EXPECT_LE(Distance(img->At(x, y), want), 4) << x << "," << y << " " << img->At(x, y) << " want " << want;
    EXPECT_GT(ModelPixels(*img), 1000);
    EXPECT_GT(Distance(img->At(256, 256), want), 40);

    EXPECT_TRUE(hidden->activeSelf()) << "every voxel is shown for the thumbnail";
    EXPECT_EQ(root.localPosition(), (engine::Vector3{3, 1, 0}));
    EXPECT_NEAR(root.localEulerAngles().y, 40, 0.01);
    EXPECT_EQ(root.localScale(), scale);
    EXPECT_EQ(engine::Shader::GetGlobalFloat("_TexValue"), fade);
    EXPECT_TRUE(gc().autoSetTextureValue);
    EXPECT_FALSE(CaptureStillImage::instance->gameObject().activeSelf()) << "the still camera is put away";
    EXPECT_EQ(CaptureStillImage::instance->dumpedStillImage.width, 512);
}

TEST_F(ThumbnailScene, NoThumbnailDuringTheARPreview) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    PinchZoom(0.5f);
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.2);
    bool ar = true;
    struct TestAR : ARPreview {
        explicit TestAR(const bool& on) : on(on) {}
        bool IsARMode() const override { return on; }
        const bool& on;
    };
    gc().services.ar = std::make_unique<TestAR>(ar);
    EXPECT_FALSE(CaptureController::instance->CaptureStillImg(gc().currentFilename));
    EXPECT_FALSE(engine::Exists(h.PersistentPath("Thumbnail/flag")));
    // Leaving saves the progress, still without a thumbnail.
    gc().OnBackHome();
    h.RunFor(0.2);
    EXPECT_TRUE(engine::Exists(Pad("flag.dat")));
    EXPECT_FALSE(engine::Exists(h.PersistentPath("Thumbnail/flag")));
}

TEST_F(ThumbnailScene, TheBatchToolWritesAThumbnailOfEveryModelOfAFolderOnWhite) {
    const std::string folder = h.root() + "/batch";
    engine::CreateDirectory(folder);
    ModelSpec red = FlatModel({"11", "11"});
    ModelSpec blue = FlatModel({"222", "2.2"});
    std::string a = WriteModel("a.small", red), b = WriteModel("b", blue);
    ASSERT_TRUE(engine::CopyFile(a, folder + "/a.small.vox"));
    ASSERT_TRUE(engine::CopyFile(b, folder + "/b.vox"));
    ASSERT_TRUE(engine::WriteAllText(folder + "/notes.txt", "not a model"));
    // The game put together as kiln thumbnails does, over this folder.
    GameFeatures batch = Features();
    batch.batchThumbnailFolder = folder;
    InstallGame(batch);
    BatchCaptureTool* tool = nullptr;
    engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "EntryMainScene", "");
    ASSERT_TRUE(h.RunUntil(
        [&] {
            if (!tool && GameController::instance) tool = GameController::instance->GetComponent<BatchCaptureTool>();
            return tool && tool->finished;
        },
        10.0));
    EXPECT_EQ(tool->thumbnails, (std::vector<std::string>{h.PersistentPath("Thumbnail/Thumb_a.small"),
                                                          h.PersistentPath("Thumbnail/Thumb_b")}));
    EXPECT_TRUE(tool->failed.empty());
    const std::pair<std::string, Color32> expected[] = {{"Thumb_a.small", {232, 76, 61, 255}}, {"Thumb_b", {52, 152, 219, 255}}};
    for (const auto& [name, colour] : expected) {
        std::optional<engine::Image> img = Picture(h.PersistentPath("Thumbnail/" + name));
        ASSERT_TRUE(img) << name;
        Keep(h.PersistentPath("Thumbnail/" + name), name + ".jpg");
        EXPECT_EQ(img->width, 512);
        // White even though the models are shown all painted; the model in its own colour.
        EXPECT_LE(Distance(img->At(2, 2), {255, 255, 255, 255}), 3) << name;
        int painted = 0;
        for (int y = 0; y < 512; y += 4)
            for (int x = 0; x < 512; x += 4)
                if (Distance(img->At(x, y), colour) < 40) ++painted;
        EXPECT_GT(painted, 100) << name << ": the model shows painted in its colour";
    }
    // Nothing else: the batch run paints nothing and writes no progress.
    EXPECT_FALSE(engine::Exists(Pad("a.small.dat")));
    EXPECT_EQ(h.host().Count("MainSceneLoaded"), 0u);
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

// What the gallery and the island read from the "Thumbnail" folder: the capture's own 512 x 512
// pictures; a foreign, oversized or damaged file there is refused before it is decoded.
TEST(ThumbnailFile, TakesThePicturesTheCaptureWritesAndRefusesWhatElseLiesThere) {
    engine::Harness h;
    auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = h.TemporaryPath(name);
        EXPECT_TRUE(engine::WriteAllBytes(path, bytes));
        return path;
    };
    const std::string good = write("good", engine::EncodePNG(engine::Image(512, 512, {200, 80, 60, 255})));
    const std::string jpeg = write("jpeg", engine::EncodeJPEG(engine::Image(512, 512, {200, 80, 60, 255})));
    const std::string wide = write("wide", engine::EncodePNG(engine::Image(513, 16, {0, 0, 0, 255})));
    // A header that claims a huge picture over a few bytes of data.
    std::vector<uint8_t> huge = engine::EncodePNG(engine::Image(4, 4, {0, 0, 0, 255}));
    huge[16] = 0, huge[17] = 1, huge[18] = 0, huge[19] = 0;  // width 65536
    const std::string claims = write("claims", huge);
    const std::string junk = write("junk", std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    std::optional<engine::Image> img = ThumbnailFile::Load(good);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 512);
    EXPECT_EQ(img->At(256, 256).r, 200);
    EXPECT_TRUE(ThumbnailFile::Load(jpeg));
    EXPECT_FALSE(ThumbnailFile::Load(wide));
    EXPECT_TRUE(h.LogContains("513 x 16 pixels"));
    EXPECT_FALSE(ThumbnailFile::Load(claims));
    EXPECT_TRUE(h.LogContains("65536 x 4 pixels"));
    EXPECT_FALSE(ThumbnailFile::Load(junk));
    EXPECT_FALSE(ThumbnailFile::Load(h.TemporaryPath("missing")));
}

}  // namespace
}  // namespace kiln::testing
