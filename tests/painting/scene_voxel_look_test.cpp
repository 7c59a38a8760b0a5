// How voxels look to a player: the selected colour's voxels carry a ring no painted colour has,
// and the faces of a painted block differ by their direction, so the block reads as a solid.
#include "scene_test_support.h"

#include "engine/render/camera.h"
#include "engine/render/instance_batch.h"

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
    if (frame.empty()) GTEST_SKIP() << "no GPU context for a frame";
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
    if (frame.empty()) GTEST_SKIP() << "no GPU context for a frame";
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

}  // namespace
}  // namespace kiln::testing
