// Playing a model through with the kept frames checked, every frame drawn by the game's loop: on
// every frame where the interface kept last frame's triangles, a build from scratch gives the
// same triangles, and on every frame the renderer kept because nothing drawn had changed, a
// drawing from scratch gives the same pixels. The scene's taps, zoom, animations, hints, palette
// changes and the completion all run through it.
#include "scene_test_support.h"

#include "engine/render/graphics.h"
#include "engine/ui/ui_system.h"

namespace kiln::testing {
namespace {

class KeptInterfaceScene : public PaintingScene {
protected:
    GameFeatures Features() const override {
        GameFeatures f = PaintingScene::Features();
        f.tools = false;  // the tool column would cover the flag's right-hand cells at this view
        return f;
    }
};

TEST_F(KeptInterfaceScene, EveryKeptFrameOfAPaintedModelEqualsAFreshBuild) {
    engine::UiSystem& ui = engine::UiSystem::Get();
    ui.verifyKept = true;
    engine::Graphics& g = engine::Graphics::Get();
    ASSERT_TRUE(g.reuseUnchangedOverlay);
    ASSERT_TRUE(g.keepUnchangedFrames);
    g.renderEveryFrame = true;
    g.verifyKeptFrames = true;
    const std::string path = WriteModel("flag", FlatModel({"1122", "1552", "1122"}));
    ASSERT_TRUE(OpenAndWait(path));
    Settle(1.5);
    PinchZoom(0.5f);
    const int64_t drawn0 = g.stats().framesDrawn, framesKept0 = g.stats().framesKept;
    const int64_t builds0 = engine::Graphics::Get().stats().interfaceBuilds;
    const int64_t kept0 = ui.keptFrames();
    for (int c : {0, 1, 4}) {
        for (MVVoxel v : VoxelsOfColor(c)) {
            ASSERT_TRUE(TapVoxel(v)) << v;
            h.RunFor(0.05);
        }
        h.RunFor(1.5);  // the next colour's hint comes and goes
    }
    EXPECT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    h.RunFor(4.0);  // the completion
    EXPECT_EQ(ui.keptMismatches(), 0);
    // Both paths ran: frames that changed were built, idle ones kept.
    EXPECT_GT(engine::Graphics::Get().stats().interfaceBuilds - builds0, 10);
    EXPECT_GT(ui.keptFrames() - kept0, 10);
    // And for the whole frame: changed frames drawn, idle ones kept, each as drawn afresh.
    EXPECT_EQ(g.stats().keptFrameMismatches, 0);
    EXPECT_GT(g.stats().framesDrawn - drawn0, 10);
    EXPECT_GT(g.stats().framesKept - framesKept0, 10);
}

}  // namespace
}  // namespace kiln::testing
