// The island scene played with the kept frames checked, every frame drawn by the game's loop: on
// every frame where the interface kept last frame's triangles, a build from scratch gives the
// same triangles, and on every frame the renderer kept because nothing drawn had changed, a
// drawing from scratch gives the same pixels (panels sliding in and out, the candidate list, the
// help overlay, a model placed, turned and sized).
#include "island_scene_support.h"

#include "engine/render/graphics.h"
#include "engine/ui/ui_system.h"

namespace kiln::testing {
namespace {

TEST_F(IslandScene, EveryKeptInterfaceFrameEqualsAFreshBuild) {
    HostKeeps("cube", Box(4, 3));
    HostKeeps("tall", Box(3, 5));
    engine::UiSystem& ui = engine::UiSystem::Get();
    ui.verifyKept = true;
    engine::Graphics& g = engine::Graphics::Get();
    g.renderEveryFrame = true;
    g.verifyKeptFrames = true;
    g.stats().Reset();
    const int64_t builds0 = engine::Graphics::Get().stats().interfaceBuilds;
    const int64_t kept0 = ui.keptFrames();
    ASSERT_TRUE(EnterIsland());
    h.RunFor(1.0);
    ASSERT_TRUE(ChooseCandidate("cube"));
    ASSERT_TRUE(Press("Creating/Place"));
    h.RunFor(0.5);
    PlacingVoxelModel* cube = Model("cube");
    ASSERT_NE(cube, nullptr);
    ASSERT_TRUE(TurnAndEnlargePlaced(*cube));
    h.RunFor(0.5);
    ASSERT_TRUE(h.Click("Canvas/TopBar/Help"));
    h.RunFor(0.6);
    ASSERT_TRUE(h.Click("Canvas/OperationInstruction/Panel/Close"));
    h.RunFor(0.6);
    ASSERT_TRUE(h.Click("Canvas/BottomBar/Add"));
    h.RunFor(1.0);
    EXPECT_EQ(ui.keptMismatches(), 0);
    EXPECT_GT(engine::Graphics::Get().stats().interfaceBuilds - builds0, 10);
    EXPECT_GT(ui.keptFrames() - kept0, 10);
    EXPECT_EQ(g.stats().keptFrameMismatches, 0);
    EXPECT_GT(g.stats().framesDrawn, 10);
    EXPECT_GT(g.stats().framesKept, 10);
}

}  // namespace
}  // namespace kiln::testing
