// The hint as a player uses it: the camera flies until the first unpainted voxel of the selected
// colour is in view and marked; a voxel no view reaches is painted at once.
#include "scene_tools_support.h"

#include <cmath>

#include "engine/io/image_codec.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace kiln::testing {
namespace {

// A 7 x 5 x 3 block of colour 1 with one voxel of colour 2 in the middle of the face at z = 2.
ModelSpec BlockWithOneBlue() {
    ModelSpec m;
    m.sx = 7, m.sy = 5, m.sz = 3;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 3; ++z) m.voxels.push_back({x, y, z, (x == 3 && y == 2 && z == 2) ? 2 : 1});
    m.palette[0] = {230, 90, 70, 255};
    m.palette[1] = {70, 140, 220, 255};
    return m;
}

// A 5 x 5 x 5 block around an empty middle cell; the six voxels around that cell have colour 3,
// which no ray from outside reaches.
ModelSpec HollowWithHiddenColour() {
    ModelSpec m;
    m.sx = m.sy = m.sz = 5;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            for (int z = 0; z < 5; ++z) {
                const int d = std::abs(x - 2) + std::abs(y - 2) + std::abs(z - 2);
                if (d == 0) continue;
                m.voxels.push_back({x, y, z, d == 1 ? 3 : (y == 4 ? 2 : 1)});
            }
    m.palette[0] = {230, 90, 70, 255};
    m.palette[1] = {70, 140, 220, 255};
    m.palette[2] = {250, 210, 60, 255};
    return m;
}

class HintScene : public ToolScene {
protected:
    // The voxel is the first thing the camera sees at its screen point, that point on screen.
    bool SeenByTheCamera(MVVoxel v, engine::Vector2* at = nullptr) {
        engine::GameObject* go = Voxel(v.x, v.y, v.z);
        engine::Camera* cam = gc().mainCamera.get();
        const engine::Vector3 s = cam->WorldToScreenPoint(go->transform().position());
        if (s.x < 0 || s.y < 0 || s.x > float(h.options().screenWidth) || s.y > float(h.options().screenHeight))
            return false;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(cam->ScreenPointToRay({s.x, s.y, 0}), hit, 1000, 512)) return false;
        if (at) *at = {s.x, s.y};
        return hit.gameObject() == go;
    }
};

TEST_F(HintScene, TheHintFliesTheCameraUntilTheVoxelIsInViewAndMarksIt) {
    OpenAndZoom(WriteModel("block", BlockWithOneBlue()));
    const MVVoxel blue{3, 2, 2, 1};
    ASSERT_TRUE(SelectColor(1));
    // Framed as the model opened, the blue voxel faces away from the player.
    ASSERT_FALSE(SeenByTheCamera(blue));
    ASSERT_TRUE(h.Click(kHintButton));
    EXPECT_TRUE(tools().isFindingVoxel());
    // 0.5 s reset, 0.5 s turn, 0.8 s pan.
    h.RunFor(1.9);
    EXPECT_FALSE(tools().isFindingVoxel());
    engine::Vector2 at;
    ASSERT_TRUE(SeenByTheCamera(blue, &at));
    // Centred and fully zoomed in.
    EXPECT_NEAR(at.x, h.options().screenWidth * 0.5f, h.options().screenWidth * 0.05f);
    EXPECT_NEAR(at.y, h.options().screenHeight * 0.5f, h.options().screenHeight * 0.05f);
    EXPECT_GT(GestureManager::Instance->GetZoomPercent(), 0.95f);
    // The marker sits on the voxel; nothing was painted.
    engine::GameObject* voxel = Voxel(blue.x, blue.y, blue.z);
    auto marked = [&] {
        for (engine::Transform* child : voxel->transform().children())
            if (child->gameObject().activeSelf()) return true;
        return false;
    };
    EXPECT_TRUE(marked());
    EXPECT_FALSE(gc().voxelDataModel->IsVoxelPainted(blue));
    // The player can tap it where it now shows; painting it puts the marker out.
    ASSERT_TRUE(TapVoxel(blue));
    EXPECT_TRUE(gc().voxelDataModel->IsVoxelPainted(blue));
    EXPECT_FALSE(marked());
    Screenshot("tools_hint");
}

TEST_F(HintScene, AVoxelNoViewReachesIsPaintedAtOnce) {
    OpenAndZoom(WriteModel("hollow", HollowWithHiddenColour()));
    ASSERT_TRUE(SelectColor(2));
    ASSERT_EQ(Remaining(2), 6);
    for (int i = 1; i <= 6; ++i) {
        ASSERT_TRUE(h.Click(kHintButton)) << i;
        h.RunFor(0.8);
        EXPECT_FALSE(tools().isFindingVoxel());
        EXPECT_EQ(Remaining(2), 6 - i);
        if (i < 6) {
            EXPECT_EQ(gc().restLabel->text, std::to_string(6 - i));
        }
    }
    // The sixth finished the colour: marked done, the next colour selected.
    EXPECT_TRUE(Toggle(2)->complete->gameObject().activeSelf());
    EXPECT_EQ(gc().currentColorIndex, 0);
    for (MVVoxel v : VoxelsOfColor(2)) EXPECT_TRUE(Painted(v)) << v;
}

TEST_F(HintScene, AHintWithNoColourSelectedDoesNothing) {
    OpenAndZoom(WriteModel("block", BlockWithOneBlue()));
    ASSERT_TRUE(h.Click(kBucketButton));
    const float yaw = GestureManager::Instance->cameraOrbit->idealYaw();
    tools().FindUnPaintVoxel(true);
    EXPECT_FALSE(tools().isFindingVoxel());
    h.RunFor(1.0);
    EXPECT_EQ(GestureManager::Instance->cameraOrbit->idealYaw(), yaw);
}

TEST_F(HintScene, OnAPictureTheHintPansToTheCellAndZoomsAllTheWayIn) {
    // A 12 x 10 picture, dark everywhere but a pale 2 x 2 patch near its lower right corner.
    const engine::Color32 pale{200, 200, 200, 255}, ink{40, 40, 40, 255};
    engine::Image img(12, 10, ink);
    for (int x = 9; x <= 10; ++x)
        for (int y = 6; y <= 7; ++y) img.Set(x, y, pale);  // rows from the top
    const std::string path = h.root() + "/models/patch.png";
    engine::CreateDirectory(h.root() + "/models");
    ASSERT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(img)));
    ASSERT_TRUE(OpenAndWait(path));
    Settle(1.0);
    ASSERT_TRUE(gc().is2DMode);
    const int paleKey = (*gc().voxelDataModel->usedPallate)[0];  // the smaller key
    ASSERT_TRUE(SelectColor(paleKey));
    ASSERT_LT(GestureManager::Instance->GetZoomPercent(), 0.5f);
    ASSERT_TRUE(h.Click(kHintButton));
    Settle(2.0);
    // Zoomed all the way in, the first pale cell (in the picture's order: columns from the
    // left, rows from the bottom) in the middle of the view (the tilted picture camera looks
    // at a point 0.7 below and 2 in front of it, which is the cell seen along its view).
    EXPECT_GT(GestureManager::Instance->GetZoomPercent(), 0.95f);
    engine::GameObject* cell = Voxel(9, 2, 0);
    ASSERT_NE(cell, nullptr);
    engine::Camera* cam = gc().mainCamera.get();
    const engine::Vector3 at = cam->WorldToScreenPoint(cell->transform().position());
    const engine::Vector3 right = cam->WorldToScreenPoint(cell->transform().position() + engine::Vector3{1, 0, 0});
    const float unit = std::abs(right.x - at.x);
    ASSERT_GT(unit, 1.0f);
    EXPECT_NEAR(at.x, h.options().screenWidth * 0.5f, 0.1f * unit);
    EXPECT_NEAR(at.y, h.options().screenHeight * 0.5f, 0.1f * unit);
    // Marked, not painted.
    bool marked = false;
    for (engine::Transform* child : cell->transform().children()) marked = marked || child->gameObject().activeSelf();
    EXPECT_TRUE(marked);
    EXPECT_FALSE(gc().voxelDataModel->IsVoxelPainted(cell->GetComponent<MVVoxModelVoxel>()->voxel));
}

}  // namespace
}  // namespace kiln::testing
