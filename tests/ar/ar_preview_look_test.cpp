// What the player sees in the AR preview: the room through the camera, the found surfaces,
// the model standing on the table.
#include <cmath>

#include "engine/render/texture.h"
#include "tests/ar/ar_test_support.h"

namespace kiln::testing {
namespace {

using engine::Color32;
using engine::ar::SimulatedRoom;

int Distance(Color32 a, Color32 b) {
    return std::max({std::abs(int(a.r) - int(b.r)), std::abs(int(a.g) - int(b.g)), std::abs(int(a.b) - int(b.b))});
}
int Brightness(Color32 c) { return (int(c.r) + int(c.g) + int(c.b)) / 3; }

class ARLook : public ARScene {
protected:
    // The screenshot's pixel at a screen point (origin bottom-left).
    static Color32 Pixel(const engine::Image& shot, engine::Vector2 p) {
        const int x = std::clamp(int(p.x), 0, shot.width - 1);
        const int y = std::clamp(shot.height - 1 - int(p.y), 0, shot.height - 1);
        return shot.At(x, y);
    }
    // The camera image's colour at a screen point.
    Color32 CameraPixel(engine::Vector2 p) {
        auto* tex = dynamic_cast<engine::Texture2D*>(ar->CameraTexture().get());
        EXPECT_NE(tex, nullptr);
        if (!tex) return {};
        const engine::Color c = tex->GetPixelBilinear(p.x / float(h.options().screenWidth), p.y / float(h.options().screenHeight));
        return Color32::From(c);
    }
    // Of a grid of points over the middle of the screen (clear of the bars), the share whose
    // pixel shows the camera image.
    float ShareShowingTheCamera(const engine::Image& shot) {
        int match = 0, all = 0;
        for (int gy = 0; gy < 10; ++gy)
            for (int gx = 0; gx < 8; ++gx) {
                const engine::Vector2 p{60.0f + float(gx) * 130.0f, 450.0f + float(gy) * 110.0f};
                ++all;
                if (Distance(Pixel(shot, p), CameraPixel(p)) <= 24) ++match;
            }
        return float(match) / float(all);
    }
};

TEST_F(ARLook, ThePreviewShowsTheRoomThePlanesAndThenTheModelOnTheTable) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    engine::Image normal = h.Screenshot();
    ASSERT_FALSE(normal.empty());
    ASSERT_TRUE(h.Click(kARButton));
    ASSERT_TRUE(WaitForPlanes());
    h.RunFor(1.5);  // the table has grown to its whole top, the floor patches have merged

    const std::string planesPath = Screenshot("ar_preview_planes");
    ASSERT_FALSE(planesPath.empty());
    engine::Image planes = *engine::LoadImageFile(planesPath);
    // The camera image fills the view where nothing lies over it, and it is a room, not one
    // colour: the table's wood is darker than the wall behind it.
    EXPECT_GT(ShareShowingTheCamera(planes), 0.3f);
    EXPECT_LT(ShareShowingTheCamera(normal), 0.05f) << "the normal view does not show the room";
    const engine::Vector2 wall = OnScreen({1.0f, 1.0f, SimulatedRoom::kFrontWall});
    const engine::Vector2 tableEdge = OnScreen({0.0f, SimulatedRoom::kTableHeight - 0.02f, SimulatedRoom::kTableCenterZ - SimulatedRoom::kTableHalfZ});
    EXPECT_GT(Brightness(CameraPixel(wall)) - Brightness(CameraPixel(tableEdge)), 60);
    // The table's plane visual lies over the camera image as a light, dotted wash: lighter
    // than the wood under it.
    const engine::Vector2 table = TableMiddle();
    int lift = 0, samples = 0;
    for (int dx = -100; dx <= 100; dx += 25)
        for (int dy = -40; dy <= 40; dy += 20) {
            const engine::Vector2 q{table.x + float(dx), table.y + float(dy)};
            lift += Brightness(Pixel(planes, q)) - Brightness(CameraPixel(q));
            ++samples;
        }
    EXPECT_GT(lift / samples, 15);
    // Its edge is drawn in a bright cyan line.
    const engine::ar::Plane* top = ar->GetPlane(engine::ar::SimulatedAREngine::kTablePlane);
    ASSERT_NE(top, nullptr);
    const engine::Vector2 frontEdge = OnScreen(top->centerPose.TransformPoint({0, 0, -top->extents.y * 0.5f + 0.006f}));
    bool cyan = false;
    for (int dy = -6; dy <= 6; ++dy) {
        const Color32 c = Pixel(planes, {frontEdge.x, frontEdge.y + float(dy)});
        if (int(c.b) > int(c.r) + 40 && c.g > 150) cyan = true;
    }
    EXPECT_TRUE(cyan) << "the table's edge line";

    h.gestures().Tap(table);
    h.RunFor(0.5);
    ASSERT_TRUE(world().isModelPlaced);
    ASSERT_TRUE(SelectColor(0));
    const MVVoxel v = VoxelsOfColor(0)[0];
    auto p = ARScreenPointOf(v);
    ASSERT_TRUE(p.has_value());
    h.gestures().Tap(*p);
    h.RunFor(0.5);
    ASSERT_TRUE(gc().voxelDataModel->IsVoxelPainted(v));
    const std::string placedPath = Screenshot("ar_preview_placed");
    ASSERT_FALSE(placedPath.empty());
    engine::Image placed = *engine::LoadImageFile(placedPath);
    // The painted voxel shows its red on the table; the plane visuals are gone, so the table
    // beside the model is the camera's wood again.
    const Color32 red = Pixel(placed, *p);
    EXPECT_GT(int(red.r), int(red.g) + 80) << int(red.r) << "," << int(red.g) << "," << int(red.b);
    // (left of the model: the tool column stands over the table on the right)
    const engine::Vector2 beside = OnScreen(SimulatedRoom::TableCenter() + engine::Vector3{-0.42f, 0, -0.25f});
    EXPECT_LE(Distance(Pixel(placed, beside), CameraPixel(beside)), 24);
    // The model is as tall on the screen as 0.3 m standing on the table there.
    const float bottom = OnScreen(SimulatedRoom::TableCenter()).y;
    const float topEdge = OnScreen(SimulatedRoom::TableCenter() + engine::Vector3{0, 0.3f, 0}).y;
    int modelRows = 0;
    for (float y = bottom + 4; y < topEdge - 4; y += 8)
        if (Distance(Pixel(placed, {table.x, y}), CameraPixel({table.x, y})) > 40) ++modelRows;
    EXPECT_GE(modelRows, int((topEdge - bottom) / 8) - 3) << "the model covers the room from the table top up 0.3 m";
}

}  // namespace
}  // namespace kiln::testing
