// The hint as a player uses it: the camera flies until the first unpainted voxel of the selected
// colour is in view and marked; a voxel no view reaches is painted at once.
#include "scene_tools_support.h"

#include <cmath>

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

}  // namespace
}  // namespace kiln::testing
