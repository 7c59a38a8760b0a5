// Screenshots of the painting scene as a player sees it: numbered, half painted, with the
// colour-switch bar open.
#include "scene_test_support.h"

#include "shell/ui_controller.h"

namespace kiln::testing {
namespace {

// One run supplies all the pictures, each state built on the one before, so the order of the steps
// matters. The single voxel of colour 3 is never tapped, which keeps the model unfinished to the
// end.
TEST_F(PaintingScene, ScreenshotsNumberedHalfPaintedAndSwitchBar) {
    const std::string path = WriteModel("heart", FlatModel({
                                                     ".11...11.",
                                                     "1221.1221",
                                                     "122111221",
                                                     "122222221",
                                                     ".1223221.",
                                                     "..12221..",
                                                     "...121...",
                                                     "....1....",
                                                 }));
    ASSERT_TRUE(OpenAndWait(path));
    Settle(1.5);  // the model's reveal spin ends
    // Zoomed in a little, so the numbers show and the whole model stays in view.
    PinchZoom(0.5f);
    const std::string numbered = Screenshot("scene_numbered", {"Canvas/InGame/PaletteBar", "Canvas/InGame/TopBar/Coins"});
    ASSERT_FALSE(numbered.empty());
    // Paint colour 1 (index 0) entirely, half of colour 2.
    for (MVVoxel v : VoxelsOfColor(0)) EXPECT_TRUE(TapVoxel(v)) << v;
    // The colour is done: the next one's hint shows over the model, the tap's sparks fly.
    h.RunFor(0.15);
    EXPECT_TRUE(Shown("Canvas/InGame/NextColorHint"));
    EXPECT_FALSE(Screenshot("scene_next_colour_hint").empty());
    // The next colour's hint has to be gone before the following taps and the half-painted
    // picture.
    Settle(1.5);
    auto second = VoxelsOfColor(1);
    // The drawing has 23 cells marked 2, so the integer division gives 11 taps and leaves 12
    // unpainted.
    for (size_t i = 0; i < second.size() / 2; ++i) EXPECT_TRUE(TapVoxel(second[i])) << second[i];
    Settle(1.5);
    EXPECT_FALSE(Screenshot("scene_half_painted").empty());
    ASSERT_TRUE(h.Click("Canvas/InGame/SwitchColorButton"));
    Settle(0.5);
    EXPECT_FALSE(Screenshot("scene_switch_bar", {"Canvas/InGame/SwitchColorButton", "Canvas/InGame/PaletteBar"}).empty());
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

// The screen rectangles of the widgets that must never overlap, and that all lie on screen.
void ExpectTidyLayout(const engine::HarnessOptions& screen) {
    // The rectangles are collected in this same order, so one index serves both lists and names
    // the widgets in an overlap message.
    const std::vector<std::string> widgets = {
        "Canvas/InGame/TopBar/Back",           "Canvas/InGame/TopBar/Coins",
        "Canvas/InGame/TopBar/OK",             "Canvas/InGame/CameraButtons/ResetCamera",
        "Canvas/InGame/CameraButtons/Flip",    "Canvas/InGame/RestColorPanel",
        "Canvas/InGame/SwitchColorButton",     "Canvas/InGame/PaletteBar",
    };
    std::vector<engine::Rect> rects;
    for (const std::string& path : widgets) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        // A missing widget ends this helper only; the calling test carries on with its next
        // statement.
        ASSERT_NE(go, nullptr) << path;
        const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
        // Half a pixel of slack absorbs rounding in the layout: an edge at -0.3 passes, one at
        // -0.6 fails.
        EXPECT_GE(r.xMin(), -0.5f) << path;
        EXPECT_GE(r.yMin(), -0.5f) << path;
        EXPECT_LE(r.xMax(), float(screen.screenWidth) + 0.5f) << path;
        EXPECT_LE(r.yMax(), float(screen.screenHeight) + 0.5f) << path;
        rects.push_back(r);
    }
    // Starting j after i compares each pair once and never a widget with itself: 28 pairs for the
    // eight widgets.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const engine::Rect& a = rects[i];
            const engine::Rect& b = rects[j];
            // Two rectangles are apart when one ends before the other begins on either axis.
            // Touching edges count as apart, so xMax 100 beside xMin 100 passes.
            const bool apart = a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
            EXPECT_TRUE(apart) << widgets[i] << " overlaps " << widgets[j];
        }
    // The widgets a player presses are large enough to hit.
    for (const char* path : {"Canvas/InGame/TopBar/Back", "Canvas/InGame/TopBar/OK", "Canvas/InGame/SwitchColorButton"}) {
        // These three paths are also in the list above, so a missing one has already ended the
        // helper before this dereference.
        const engine::Rect r = engine::UiTesting::Find(path)->GetComponent<engine::RectTransform>()->screenRect();
        const float unit = float(screen.screenHeight) / 1920.0f;
        // The shorter side must reach 120 units of a 1080 x 1920 layout, scaled by the tighter
        // screen axis. At 1280 x 720 the factors are 0.375 for height and about 1.19 for width, so
        // the limit is 120 * 0.375 - 0.5 = 44.5 pixels.
        EXPECT_GE(std::min(r.width, r.height), 120.0f * std::min(unit, float(screen.screenWidth) / 1080.0f) - 0.5f) << path;
    }
}

// With one voxel of each colour, the single tap paints something yet leaves the model unfinished,
// so the layout is measured during play and not after completion.
TEST_F(PaintingScene, ThePortraitLayoutIsTidy) {
    ASSERT_TRUE(OpenAndWait(WriteModel("dot", FlatModel({"12"}))));
    Settle(1.5);
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));  // the OK button shows once something is painted
    Settle(2.0);
    PinchZoom(-0.5f);                             // and the back button when zoomed out a little
    ExpectTidyLayout(h.options());
}

class LandscapeScene : public PaintingScene {
public:
    // Static because its result is passed to the base constructor, before any part of this object
    // exists.
    static engine::HarnessOptions Landscape() {
        engine::HarnessOptions o;
        o.screenWidth = 1280;
        o.screenHeight = 720;
        o.dpi = 96;
        return o;
    }
    LandscapeScene() : PaintingScene(Landscape()) {}
};

TEST_F(LandscapeScene, AShortLandscapeWindowKeepsEverythingOnScreenAndApart) {
    ASSERT_TRUE(OpenAndWait(WriteModel("heart", FlatModel({".11.11.", "1221221", ".12221.", "..121..", "...1..."}))));
    Settle(1.5);
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    Settle(2.0);
    PinchZoom(-0.5f);
    // The bar is opened before the check, so the rectangles are measured in the most crowded
    // state.
    ASSERT_TRUE(h.Click("Canvas/InGame/SwitchColorButton"));
    h.RunFor(0.4);
    ExpectTidyLayout(h.options());
    EXPECT_FALSE(Screenshot("scene_landscape", {"Canvas/InGame/PaletteBar", "Canvas/InGame/TopBar/Back"}).empty());
}

// Opens two models one after the other in the same scene: a PNG picture, then, after going back, a
// solid voxel model.
TEST_F(PaintingScene, ScreenshotsOfAPictureAndOfASolidModel) {
    engine::Image img(12, 12, {255, 255, 255, 255});
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The centre 5.5 lies between pixels 5 and 6, which makes the disc symmetric in the
            // 12-pixel image.
            const float dx = float(x) - 5.5f, dy = float(y) - 5.5f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The order of the branches decides overlaps: pixel (5, 10) is about 4.53 from the
            // centre, so it takes the ring's colour although its row belongs to the strip of y >
            // 9. Pixels that match no branch stay white.
            if (r < 3) img.Set(x, y, {240, 200, 40, 255});
            else if (r < 5) img.Set(x, y, {230, 90, 60, 255});
            else if (y > 9) img.Set(x, y, {60, 120, 200, 255});
        }
    engine::CreateDirectory(h.root() + "/models");
    const std::string picture = h.root() + "/models/sun.png";
    ASSERT_TRUE(engine::WriteAllBytes(picture, engine::EncodePNG(img)));
    ASSERT_TRUE(OpenAndWait(picture));
    Settle(1.0);
    EXPECT_FALSE(Screenshot("scene_picture", {"Canvas/InGame/PaletteBar", "Canvas/InGame/TopBar/Back"}).empty());
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);

    // A small house: walls, a roof, a door and windows.
    ModelSpec house;
    house.sx = 7, house.sy = 7, house.sz = 7;
    // Only the outer ring of each layer is filled, 24 voxels on each of four layers, so the house
    // is hollow.
    for (int x = 0; x < 7; ++x)
        for (int z = 0; z < 7; ++z)
            for (int y = 0; y < 4; ++y)
                if (x == 0 || z == 0 || x == 6 || z == 6) house.voxels.push_back({x, y, z, 1});
    // Each roof layer loses one voxel on both sides in x: 0-6 at y = 4, 1-5 at y = 5, 2-4 at y =
    // 6. Along z it keeps the full length.
    for (int y = 4; y < 7; ++y)
        for (int x = y - 4; x < 7 - (y - 4); ++x)
            for (int z = 0; z < 7; ++z) house.voxels.push_back({x, y, z, 2});
    // The door and windows recolour wall voxels already in the list; adding new ones would put two
    // voxels in the same cell.
    for (auto& v : house.voxels) {
        if (v[2] == 0 && v[0] == 3 && v[1] < 2) v[3] = 3;                         // door
        if (v[2] == 0 && (v[0] == 1 || v[0] == 5) && v[1] == 2) v[3] = 4;         // windows
    }
    // Voxel colours count from 1 and the palette from 0, so the walls' colour 1 is entry 0 and the
    // windows' colour 4 is entry 3.
    house.palette[0] = {240, 226, 200, 255};
    house.palette[1] = {200, 80, 70, 255};
    house.palette[2] = {120, 80, 50, 255};
    house.palette[3] = {130, 200, 240, 255};
    ASSERT_TRUE(OpenAndWait(WriteModel("house", house)));
    Settle(1.5);
    PinchZoom(0.6f);
    EXPECT_FALSE(Screenshot("scene_house").empty());
}

}  // namespace
}  // namespace kiln::testing
