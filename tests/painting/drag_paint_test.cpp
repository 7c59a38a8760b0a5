// Long press and drag painting, played with a finger.
#include "scene_test_support.h"

#include <algorithm>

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

// Large models: the camera stands one and a half diagonals away, so the finger's ray must reach
// far beyond a small model's distance.
class LargeModelDrag : public PaintingScene {
protected:
    // A grid of sx × sy × sz with voxels only at its corners (they set its size) and a row of
    // `run` colour-1 voxels across its middle, facing the camera; beside the row colour 2.
    std::string WriteLarge(const std::string& name, int sx, int sy, int sz, int run) {
        ModelSpec m;
        m.sx = sx, m.sy = sy, m.sz = sz;
        for (int x : {0, sx - 1})
            for (int y : {0, sy - 1})
                for (int z : {0, sz - 1}) m.voxels.push_back({x, y, z, 2});
        const int y = sy / 2, z = sz / 2, x0 = sx / 2 - run / 2;
        for (int i = 0; i < run; ++i) {
            m.voxels.push_back({x0 + i, y, z, 1});
            m.voxels.push_back({x0 + i, y + 1, z, 2});
        }
        return WriteModel(name, m);
    }
    int PaintedOfColor1() {
        int n = 0;
        for (const MVVoxel& v : VoxelsOfColor(0)) n += gc().voxelDataModel->IsVoxelPainted(v) ? 1 : 0;
        return n;
    }
    // Long press on the row's first voxel, then sweep along the row to its last.
    void SweepRow(int run) {
        std::vector<MVVoxel> row = VoxelsOfColor(0);
        std::sort(row.begin(), row.end(), [](const MVVoxel& a, const MVVoxel& b) { return a.x < b.x; });
        ASSERT_EQ(int(row.size()), run);
        std::vector<engine::Vector2> path;
        for (const MVVoxel& v : row) {
            std::optional<engine::Vector2> p = ScreenPointOf(v);
            ASSERT_TRUE(p.has_value()) << int(v.x);
            if (!path.empty()) {
                const engine::Vector2 q = path.back();
                for (int k = 1; k < 4; ++k) path.push_back(q + (*p - q) * (float(k) / 4.0f));
            }
            path.push_back(*p);
        }
        h.gestures().LongPressThenDrag(path, 0.8f, 1.5f);
        h.RunFor(0.2);
    }
};

TEST_F(LargeModelDrag, ASweepPaintsTheWholeRowWhateverTheModelsSize) {
    struct Case {
        const char* name;
        int sx, sy, sz;
    };
    for (const Case& c : {Case{"cube100", 100, 100, 100}, Case{"wide256", 256, 24, 24}}) {
        SCOPED_TRACE(c.name);
        const int run = 17;
        // A fresh model turns into its numbers layer by layer: a tall one takes a while.
        ASSERT_TRUE(OpenModel(WriteLarge(c.name, c.sx, c.sy, c.sz, run)));
        ASSERT_TRUE(h.RunUntil([] { return GameController::instance->enableTapping; }, 0.1 * c.sy + 2.0));
        Settle(1.5);
        // Zoom in until the row's voxels are wide enough under the finger (wider than the
        // distance a finger moves before a drag begins).
        auto voxelWidth = [&] {
            std::vector<MVVoxel> row = VoxelsOfColor(0);
            std::sort(row.begin(), row.end(), [](const MVVoxel& a, const MVVoxel& b) { return a.x < b.x; });
            const std::optional<engine::Vector2> a = ScreenPointOf(row[0]), b = ScreenPointOf(row[1]);
            return a && b ? (*b - *a).magnitude() : 0.0f;
        };
        for (int i = 0; i < 40 && voxelWidth() < 36.0f; ++i) PinchZoom(1.0f);
        const float distance = (gc().mainCamera->transform().position() - gc().modelRoot->transform().position()).magnitude();
        EXPECT_GT(distance, 200.0f);  // the model stands beyond a small model's reach
        SweepRow(run);
        EXPECT_EQ(PaintedOfColor1(), run);
        gc().OnBackHome();
        ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Home"; }, 3.0));
    }
}

}  // namespace
}  // namespace kiln::testing
