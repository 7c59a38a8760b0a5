// File names and folders, the watermark blend, the square crop and the recording's settings,
// without a scene.
#include <gtest/gtest.h>

#include <tuple>

#include "capture/capture_art.h"
#include "capture/capture_controller.h"
#include "capture/main_camera_capture.h"
#include "capture/video_capture_manager.h"
#include "engine/io/file_util.h"
#include "engine/testing/harness.h"

namespace kiln {
namespace {

using engine::Color32;
using engine::Image;

TEST(CaptureFiles, ThumbnailAndScreenshotNamesAndFolders) {
    engine::Harness h;
    // The thumbnail: "Thumbnail" in the persistent folder, the model's file name without
    // extension (and the folder is made).
    EXPECT_EQ(CaptureController::ThumbnailPath("/models/cat.vox"), h.PersistentPath("Thumbnail/cat"));
    EXPECT_EQ(CaptureController::ThumbnailPath("flower.png"), h.PersistentPath("Thumbnail/flower"));
    EXPECT_TRUE(engine::DirectoryExists(h.PersistentPath("Thumbnail")));
    // A name taken as it is keeps every dot.
    EXPECT_EQ(CaptureController::ThumbnailPathNamed("Thumb_my.house"), h.PersistentPath("Thumbnail/Thumb_my.house"));
    // The HD screenshot: "captured" in the temporary folder, named by the seconds since 1970.
    EXPECT_EQ(CaptureController::HDScreenShotPath(1700000000), h.TemporaryPath("captured/VoxelImage1700000000.png"));
    EXPECT_TRUE(engine::DirectoryExists(h.TemporaryPath("captured")));
}

// A 4 x 3 background of one colour and a 2 x 2 watermark whose pixels (counted from the
// bottom-left) have alphas 255, 0, 128, 64.
TEST(CaptureFiles, WatermarkBlendsByItsAlphaAtItsPlaceFromTheBottomLeft) {
    const Color32 bg{200, 100, 0, 255};
    Image background(4, 3, bg);
    Image mark(2, 2);
    // Image rows are top first: row 1 is the watermark's bottom row.
    mark.Set(0, 1, {0, 0, 255, 255});    // (0, 0) opaque blue
    mark.Set(1, 1, {255, 255, 255, 0});  // (1, 0) transparent
    mark.Set(0, 0, {0, 0, 0, 128});      // (0, 1) half black
    mark.Set(1, 0, {255, 255, 255, 64}); // (1, 1) quarter white
    const Image out = CaptureController::AddWatermark(background, mark, 1, 1);
    // Background pixel (x, y from the bottom) is out.At(x, 2 - y).
    struct Case {
        int x, y;
        Color32 want;
    };
    const Case cases[] = {
        {1, 1, {0, 0, 255, 255}},                                      // opaque: the watermark
        {2, 1, bg},                                                    // transparent: untouched
        {1, 2, {uint8_t((200 * 127 + 127) / 255), uint8_t((100 * 127 + 127) / 255), 0, 255}},  // halfway to black
        {2, 2, {uint8_t((200 * 191 + 255 * 64 + 127) / 255), uint8_t((100 * 191 + 255 * 64 + 127) / 255),
                uint8_t((255 * 64 + 127) / 255), 255}},                // a quarter to white
        {0, 0, bg}, {1, 0, bg}, {3, 1, bg}, {0, 2, bg}, {3, 2, bg},    // outside the stamp
    };
    for (const Case& c : cases) EXPECT_EQ(out.At(c.x, 2 - c.y), c.want) << "pixel " << c.x << "," << c.y;

    // Parts of the watermark beyond the background's edge are left out.
    const Image edge = CaptureController::AddWatermark(background, mark, 3, 2);
    EXPECT_EQ(edge.At(3, 0), (Color32{0, 0, 255, 255}));
    EXPECT_EQ(edge.width, 4);
    EXPECT_EQ(edge.height, 3);
}

TEST(CaptureFiles, TheWatermarkFitsTheScreenshotAtItsPlace) {
    const Image& mark = CaptureArt::Watermark();
    ASSERT_FALSE(mark.empty());
    EXPECT_LE(CaptureController::kWatermarkX + mark.width, CaptureController::kHDSize);
    EXPECT_LE(CaptureController::kWatermarkY + mark.height, CaptureController::kHDSize);
    // It has a shape: opaque inside, clear at the rounded corners.
    EXPECT_EQ(mark.At(0, 0).a, 0);
    EXPECT_GT(mark.At(mark.width / 2, mark.height / 2).a, 150);
}

TEST(CaptureFiles, TheSquareCropTakesTheRowsAboveItsStartCountedFromTheBottom) {
    // 2 wide, 5 tall; each row's red value is its number counted from the bottom.
    Image tall(2, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x) tall.Set(x, 4 - y, {uint8_t(y), uint8_t(x), 0, 255});
    for (auto [from, top] : std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {3, 4}}) {
        const Image sq = MainCameraCapture::CropRows(tall, 2, from);
        ASSERT_EQ(sq.width, 2);
        ASSERT_EQ(sq.height, 2);
        EXPECT_EQ(sq.At(0, 0).r, top) << "from " << from;          // top row of the square
        EXPECT_EQ(sq.At(1, 1), (Color32{uint8_t(from), 1, 0, 255})) << "from " << from;  // its bottom row
    }
}

TEST(CaptureFiles, TheVideoIs480WideAndAsTallAsTheScreensProportions) {
    for (auto [w, hgt, want] : std::vector<std::tuple<int, int, int>>{{1080, 1920, 853}, {720, 1280, 853}, {1440, 3120, 1040},
                                                                     {1280, 720, 270}, {1000, 1001, 480}}) {
        const engine::VideoSettings s = VideoCaptureManager::SettingsForScreen(w, hgt, "x.mp4");
        EXPECT_EQ(s.width, 480);
        EXPECT_EQ(s.height, want) << w << "x" << hgt;
        EXPECT_EQ(s.frameRate, 30);
        EXPECT_EQ(s.bitrate, 5909760);
        EXPECT_EQ(s.keyFrameInterval, 90);
        EXPECT_EQ(s.path, "x.mp4");
    }
}

}  // namespace
}  // namespace kiln
