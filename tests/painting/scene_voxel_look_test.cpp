// How voxels look to a player: the selected colour's voxels carry a ring no painted colour has,
// and the faces of a painted block differ by their direction, so the block reads as a solid.
#include "scene_test_support.h"

#include "engine/render/camera.h"
#include "engine/render/instance_batch.h"
#include "tests/engine/render/render_test_support.h"

namespace kiln::testing {
namespace {

class VoxelLookScene : public PaintingScene {
protected:
    // The frame's colour where a point on the voxel shows (origin bottom-left).
    engine::Color32 PixelAt(const engine::Image& frame, engine::GameObject& voxel, engine::Vector3 local) {
        const engine::Vector3 s = gc().mainCamera->WorldToScreenPoint(voxel.transform().TransformPoint(local));
        return frame.At(int(s.x), frame.height - 1 - int(s.y));
    }
    // The voxel's faces that look toward the camera, most frontal first (local normals).
    std::vector<engine::Vector3> FacesTowardCamera(engine::GameObject& voxel) {
        const engine::Vector3 toCamera = -gc().mainCamera->transform().forward();
        std::vector<std::pair<float, engine::Vector3>> faces;
        for (engine::Vector3 n : {engine::Vector3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}) {
            const float facing = engine::Vector3::Dot(voxel.transform().TransformDirection(n).normalized(), toCamera);
            if (facing > 0.25f) faces.emplace_back(facing, n);
        }
        std::sort(faces.begin(), faces.end(), [](auto& a, auto& b) { return a.first > b.first; });
        std::vector<engine::Vector3> out;
        for (auto& f : faces) out.push_back(f.second);
        return out;
    }
    // A direction along the face (perpendicular to its normal).
    static engine::Vector3 Along(engine::Vector3 n) { return std::fabs(n.y) > 0.5f ? engine::Vector3{1, 0, 0} : engine::Vector3{0, 1, 0}; }
    static int Difference(engine::Color32 a, engine::Color32 b) {
        return std::abs(int(a.r) - int(b.r)) + std::abs(int(a.g) - int(b.g)) + std::abs(int(a.b) - int(b.b));
    }
};

TEST_F(VoxelLookScene, TheSelectedColoursVoxelsAreRingedAndOtherUnpaintedOnesAreNot) {
    // Colour 1 (selected first) on the left half, colour 2 on the right; a light blue palette.
    ModelSpec m;
    m.sx = 4, m.sy = 2, m.sz = 1;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) m.voxels.push_back({x, y, 0, x < 2 ? 1 : 2});
    m.palette[0] = {150, 200, 255, 255};
    m.palette[1] = {240, 240, 240, 255};
    ASSERT_TRUE(OpenAndWait(WriteModel("ringed", m)));
    Settle(1.5);
    const engine::Image frame = h.Screenshot();
    ASSERT_FALSE(frame.empty()) << "no frame could be drawn (the GPU context is part of the setup)";
    for (auto [x, lit] : std::vector<std::pair<int, bool>>{{0, true}, {1, true}, {2, false}, {3, false}}) {
        engine::GameObject* voxel = Voxel(x, 0, 0);
        ASSERT_NE(voxel, nullptr);
        ASSERT_EQ(voxel->GetComponent<engine::VoxelInstance>()->highlight(), lit);
        const std::vector<engine::Vector3> faces = FacesTowardCamera(*voxel);
        ASSERT_FALSE(faces.empty());
        const engine::Vector3 n = faces[0];
        const engine::Color32 centre = PixelAt(frame, *voxel, n * 0.5f);
        const engine::Color32 rim = PixelAt(frame, *voxel, n * 0.5f + Along(n) * 0.47f);
        if (lit) EXPECT_GT(Difference(centre, rim), 120) << "voxel " << x << ": no ring at the face's edge";
        else EXPECT_LT(Difference(centre, rim), 40) << "voxel " << x << ": an unselected voxel is plain";
    }
}

TEST_F(VoxelLookScene, ThePaintedFacesOfABlockDifferByTheirDirection) {
    ModelSpec m;
    m.sx = 2, m.sy = 2, m.sz = 2;
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) m.voxels.push_back({x, y, z, 1});
    m.palette[0] = {200, 120, 60, 255};
    ASSERT_TRUE(OpenAndWait(WriteModel("block", m)));
    Settle(1.5);
    // The first tap also zooms in; the camera settles before the others.
    for (int round = 0; round < 3; ++round) {
        for (MVVoxel v : VoxelsOfColor(0)) TapVoxel(v);
        Settle(1.5);
    }
    const engine::Image frame = h.Screenshot();
    ASSERT_FALSE(frame.empty()) << "no frame could be drawn (the GPU context is part of the setup)";
    // The painted voxel nearest the camera shows its faces unhidden; each pair of them differs.
    engine::GameObject* front = nullptr;
    float nearest = 1e9f;
    for (MVVoxel v : VoxelsOfColor(0)) {
        engine::GameObject* voxel = Voxel(v.x, v.y, v.z);
        if (!voxel || !gc().voxelDataModel->IsVoxelPainted(v)) continue;
        const float depth = gc().mainCamera->WorldToScreenPoint(voxel->transform().position()).z;
        if (depth < nearest) nearest = depth, front = voxel;
    }
    ASSERT_NE(front, nullptr);
    const std::vector<engine::Vector3> faces = FacesTowardCamera(*front);
    ASSERT_GE(faces.size(), 2u);
    std::vector<engine::Color32> colours;
    for (const engine::Vector3& n : faces) colours.push_back(PixelAt(frame, *front, n * 0.5f));
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_GT(Difference(colours[i], colours[j]), 12) << "faces " << i << " and " << j << " look alike";
}

TEST_F(VoxelLookScene, LeavingHiddenFacesOutShowsWhatWholeCubesShowWhileAModelIsRevealedAndPainted) {
    // A solid 5 x 4 x 4 block (its inside dropped as hidden) in two colours, drawn with and
    // without the faces that lie against a neighbour: while the reveal shrinks a layer (its
    // voxels uncover the faces and the hollow behind them) and while a painted voxel punches.
    ModelSpec m;
    m.sx = 5, m.sy = 4, m.sz = 4;
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) m.voxels.push_back({x, y, z, (x + y) % 2 + 1});
    m.palette[0] = {200, 120, 60, 255};
    m.palette[1] = {90, 160, 220, 255};
    ASSERT_TRUE(OpenModel(WriteModel("solid", m)));
    engine::GameObject* root = gc().modelRoot.get();
    ASSERT_NE(root, nullptr);
    int resplit = 0;
    for (engine::Transform* t : root->transform().children())
        if (auto* vi = t->gameObject().GetComponent<engine::VoxelInstance>(); vi && vi->resplitMask()) ++resplit;
    EXPECT_GT(resplit, 0) << "the block's shading re-splits some faces";
    auto shrunk = [&] {
        int n = 0;
        for (engine::Transform* t : root->transform().children())
            if (t->gameObject().GetComponent<engine::VoxelInstance>() && t->localScale().x < 0.9f && t->localScale().x > 0.2f) ++n;
        return n;
    };
    auto compare = [&](const char* when) {
        SCOPED_TRACE(when);
        engine::InstanceBatch::SetDrawHiddenFaces(true);
        const engine::Image whole = h.Screenshot();
        engine::InstanceBatch::SetDrawHiddenFaces(false);
        const engine::Image faces = h.Screenshot();
        ASSERT_FALSE(whole.empty()) << "no frame could be drawn (the GPU context is part of the setup)";
        // (a turned or scaled record's colour may come out a unit apart: the two draws read
        // the record's bytes through different paths)
        const rendertest::FrameDifference d = rendertest::CompareOffEdges(whole, faces, whole.At(0, 0), 1);
        EXPECT_GT(d.drawn, whole.width * whole.height / 50);
        EXPECT_EQ(d.offEdge, 0);
        EXPECT_LE(d.differing, d.drawn / 2000);
    };
    ASSERT_TRUE(h.RunUntil([&] { return shrunk() > 5; }, 3.0)) << "no layer of the reveal was caught shrunk";
    compare("a layer of the reveal shrunk");
    ASSERT_TRUE(h.RunUntil([] { return GameController::instance->enableTapping; }, 10.0));
    Settle(1.5);
    int tapped = 0;
    for (MVVoxel v : VoxelsOfColor(gc().currentColorIndex))
        if (TapVoxel(v) && ++tapped == 3) break;
    ASSERT_GT(tapped, 0);
    h.RunFor(0.1);
    int punching = 0;
    for (engine::Transform* t : root->transform().children())
        if (t->gameObject().GetComponent<engine::VoxelInstance>() && std::fabs(t->localScale().x - 1.0f) > 0.05f) ++punching;
    EXPECT_GT(punching, 0) << "no painted voxel was caught in its punch";
    compare("painted voxels punching");
}

}  // namespace
}  // namespace kiln::testing
