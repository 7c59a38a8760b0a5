// What the player sees of a placed model: its vertex colours lit by the normal (the top brighter
// than a side), the red tint while it stands where it may not be placed, and the cell overlays.
#include "island_fixture.h"

#include <cstdlib>

#include "engine/render/camera.h"

namespace kiln::testing {
namespace {

class IslandLook : public IslandWorld {
protected:
    engine::Camera* camera = nullptr;

    void SetUp() override {
        IslandWorld::SetUp();
        auto* go = engine::GameObject::Create("Main Camera");
        camera = go->AddComponent<engine::Camera>();
        camera->backgroundColor = {0.9f, 0.95f, 1.0f, 1};
        go->transform().SetPosition({-3.0f, 4.0f, -5.0f});
        go->transform().LookAt({-1, 0.3f, -1});
    }
    engine::Color32 PixelAt(const engine::Image& image, const engine::Vector3& world) {
        const engine::Vector3 p = camera->WorldToScreenPoint(world);
        return image.At(int(p.x), image.height - 1 - int(p.y));
    }
};

TEST_F(IslandLook, APlacedModelShowsItsColourLitByTheNormalAndTurnsRedWhereItMayNotStand) {
    BuildIsland();
    // A one-colour cube: mid grey, so light and tint both show.
    VoxelGrid cube = VoxShapes::SolidBox(4, 4, 4, 1);
    std::array<engine::Color32, 256> palette{};
    palette.fill({128, 128, 128, 255});
    VoxWriter w = VoxWriter::FromGrid(cube);
    w.SetPalette(palette);
    ASSERT_TRUE(w.Save(modelFolder + "/grey"));
    AddCube("other");
    PlacingVoxelModel* grey = CreateAndPlace("grey");  // (3, 3)
    ASSERT_NE(grey, nullptr);
    h.RunFor(0.3);  // the selection pulse is over
    const engine::Vector3 centre = grey->transform().position();
    const float half = grey->height * 0.5f;
    engine::Image shot = h.Screenshot();
    if (const char* dir = std::getenv("KILN_ISLAND_SHOTS")) h.SaveScreenshot(std::string(dir) + "/island_placed.png");
    ASSERT_FALSE(shot.empty());
    const engine::Color32 top = PixelAt(shot, centre + engine::Vector3{0, half, 0});
    const engine::Color32 side = PixelAt(shot, centre + engine::Vector3{-half * 0.5f, 0, -half});
    // Grey in both, the top lit more than the side facing the camera's left.
    EXPECT_NEAR(int(top.r), int(top.g), 3);
    EXPECT_NEAR(int(top.g), int(top.b), 3);
    EXPECT_GT(int(top.r), int(side.r) + 10) << "top " << top << " side " << side;
    EXPECT_GT(int(side.r), 40);

    // Another model dragged over it: the newcomer shows red, the taken cell's overlay too.
    ASSERT_TRUE(controller->ChooseCandidate("other"));
    PlacingVoxelModel* other = controller->currentSelectedModel;
    controller->OnSingleFingerPanStart(other, other->transform().position());
    controller->OnPlacingVoxelModelDragging(DownAt(-1.0f, -1.0f), 1000);
    h.Step();
    shot = h.Screenshot();
    if (const char* dir = std::getenv("KILN_ISLAND_SHOTS")) h.SaveScreenshot(std::string(dir) + "/island_invalid.png");
    const engine::Color32 tinted = PixelAt(shot, other->transform().position() + engine::Vector3{0, other->height * 0.5f, 0});
    EXPECT_GT(int(tinted.r), int(tinted.g) + 40) << tinted;
    EXPECT_EQ(OverlayLook(3, 3), 3);
}

}  // namespace
}  // namespace kiln::testing
