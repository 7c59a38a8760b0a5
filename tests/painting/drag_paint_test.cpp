// Long press and drag painting, played with a finger.
#include "scene_test_support.h"

#include "engine/core/application.h"
#include "engine/input/drag_recognizer.h"
#include "engine/render/instance_batch.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"

namespace kiln::testing {
namespace {

class DragScene : public PaintingScene {
protected:
    void SetUp() override {
        PaintingScene::SetUp();
        // Row 1 (y 2) alternates between colours 1 and 2 in the middle; rows 0 and 2 are colour 1.
        path = WriteModel("strip", FlatModel({
                                       "1111",
                                       "1121",
                                       "1111",
                                   }));
        ASSERT_TRUE(OpenAndWait(path));
        Settle(1.5);
        PinchZoom(0.5f);
    }
    bool Painted(int x, int y) {
        auto* instance = Voxel(x, y, 0)->GetComponent<engine::VoxelInstance>();
        return instance->material() == gc().correctMat;
    }
    engine::Vector2 At(int x, int y) {
        auto p = ScreenPointOf(MVVoxel(uint8_t(x), uint8_t(y), 0, 0));
        EXPECT_TRUE(p.has_value()) << x << "," << y;
        return p.value_or(engine::Vector2{0, 0});
    }
    // Screen points from voxel to voxel, a few between each.
    std::vector<engine::Vector2> Path(const std::vector<std::pair<int, int>>& cells) {
        std::vector<engine::Vector2> out;
        for (size_t i = 0; i < cells.size(); ++i) {
            const engine::Vector2 p = At(cells[i].first, cells[i].second);
            if (!out.empty()) {
                const engine::Vector2 q = out.back();
                for (int k = 1; k < 4; ++k) out.push_back(q + (p - q) * (float(k) / 4.0f));
            }
            out.push_back(p);
        }
        return out;
    }
    engine::DragRecognizer* OrbitDrag() { return GestureManager::Instance->cameraOrbit->dragRecognizer(); }
    std::string path;
};

TEST_F(DragScene, ALongPressThatPaintsStartsDragPaintingAlongTheFingersPath) {
    // Press on (0, 1), sweep along the middle row through the colour-2 voxel at (2, 1).
    const float yawBefore = GestureManager::Instance->cameraOrbit->yaw;
    h.gestures().LongPressThenDrag(Path({{0, 1}, {1, 1}, {2, 1}, {3, 1}}), 0.8f, 1.0f);
    h.RunFor(0.1);
    EXPECT_TRUE(Painted(0, 1));
    EXPECT_TRUE(Painted(1, 1));
    EXPECT_FALSE(Painted(2, 1));  // another colour: passed over
    EXPECT_TRUE(Painted(3, 1));
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 3);
    // The finger painted instead of turning the model; lifting it ends drag painting.
    EXPECT_FLOAT_EQ(GestureManager::Instance->cameraOrbit->yaw, yawBefore);
    EXPECT_FALSE(gc().isDragPainting);
    EXPECT_TRUE(OrbitDrag()->enabled());
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
}

TEST_F(DragScene, WhileDragPaintingTheOrbitDragIsOffAndTheFrameRateRaised) {
    const engine::Vector2 start = At(0, 0);
    h.gestures().Down(0, start);
    for (int i = 0; i < h.gestures().FramesFor(0.8f); ++i) h.gestures().Frame();
    ASSERT_TRUE(gc().isDragPainting);
    EXPECT_FALSE(OrbitDrag()->enabled());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // A resting finger paints its voxel once.
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 1);
    const engine::Vector2 next = At(1, 0);
    for (int k = 1; k <= 10; ++k) {
        h.gestures().Move(0, start + (next - start) * (float(k) / 10.0f));
        h.gestures().Frame();
    }
    for (int i = 0; i < 10; ++i) h.gestures().Frame();
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 2);
    h.gestures().Up(0, next);
    h.gestures().Frame();
    h.gestures().Frame();
    EXPECT_FALSE(gc().isDragPainting);
    EXPECT_TRUE(OrbitDrag()->enabled());
}

TEST_F(DragScene, ALongPressOnAnotherColourPaintsNothingAndTheDragTurnsTheModel) {
    const float yawBefore = GestureManager::Instance->cameraOrbit->idealYaw();
    h.gestures().LongPressThenDrag(Path({{2, 1}, {3, 1}, {3, 0}}), 0.8f, 0.6f);
    h.RunFor(0.1);
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 0);
    EXPECT_FALSE(gc().isDragPainting);
    EXPECT_NE(GestureManager::Instance->cameraOrbit->idealYaw(), yawBefore);
}

TEST_F(DragScene, ALongPressOnAPaintedVoxelStartsNoDragPainting) {
    ASSERT_TRUE(TapVoxel(MVVoxel(0, 0, 0, 0)));
    h.RunFor(0.5);
    ASSERT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 1);
    h.gestures().LongPressThenDrag(Path({{0, 0}, {1, 0}, {2, 0}}), 0.8f, 0.6f);
    h.RunFor(0.1);
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 1);
    EXPECT_FALSE(Painted(1, 0));
}

}  // namespace
}  // namespace kiln::testing
