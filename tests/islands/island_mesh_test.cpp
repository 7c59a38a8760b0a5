// The merged island mesh: visible faces, rectangles grown in order, quad layout, winding,
// colours, the cut into meshes and the objects that hold them.
#include <gtest/gtest.h>

#include <random>

#include "core/mv_importer.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "islands/island_mesh_builder.h"

namespace kiln {
namespace {

// A model read the way the island reads it: through the .vox reader, faces generated or not.
std::shared_ptr<MVMainChunk> Read(const VoxelGrid& grid, bool faces = true,
                                  const std::array<engine::Color32, 256>* palette = nullptr) {
    VoxWriter w = VoxWriter::FromGrid(grid);
    if (palette) w.SetPalette(*palette);
    auto chunk = MVImporter::LoadVOXFromData(w.ToBytes(), faces);
    EXPECT_NE(chunk, nullptr);
    return chunk;
}

VoxelGrid Grid(int sx, int sy, int sz, std::initializer_list<std::array<int, 4>> cells) {
    VoxelGrid g(sx, sy, sz);
    for (const auto& c : cells) g(c[0], c[1], c[2]) = uint8_t(c[3]);
    return g;
}

size_t QuadsOf(const std::vector<IslandQuad>& quads, MVFaceDir d) {
    size_t n = 0;
    for (const auto& q : quads) n += q.dir == uint8_t(d);
    return n;
}

TEST(IslandMesh, OneVoxelIsSixQuadsInOneMeshNamedIndexZero) {
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    auto chunk = Read(Grid(1, 1, 1, {{0, 0, 0, 3}}));
    auto* parent = engine::GameObject::Create("Model");
    IslandMeshStats stats;
    auto objects = IslandMeshBuilder::BuildVoxelMeshObjects(*chunk, *parent, nullptr, 0.5f, &stats);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->name(), "VoxelMesh (0)");
    EXPECT_EQ(objects[0]->transform().parent(), &parent->transform());
    EXPECT_EQ(stats.quads, 6u);
    auto mesh = objects[0]->GetComponent<engine::MeshFilter>()->mesh;
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertexCount(), 24);
    EXPECT_EQ(mesh->triangles().size(), 36u);
    // Centred, half a voxel each way.
    EXPECT_EQ(mesh->bounds().min(), (engine::Vector3{-0.25f, -0.25f, -0.25f}));
    EXPECT_EQ(mesh->bounds().max(), (engine::Vector3{0.25f, 0.25f, 0.25f}));
    ASSERT_NE(objects[0]->GetComponent<engine::MeshRenderer>(), nullptr);
}

TEST(IslandMesh, EqualFacesMergeAndDifferentColoursDoNot) {
    struct Case {
        const char* name;
        VoxelGrid grid;
        size_t quads;
        size_t yPosQuads;
    };
    const Case cases[] = {
        {"solid 2x2x2 block of one colour", VoxShapes::SolidBox(2, 2, 2, 5), 6, 1},
        {"two touching voxels of one colour", Grid(2, 1, 1, {{0, 0, 0, 4}, {1, 0, 0, 4}}), 6, 1},
        {"two touching voxels of two colours", Grid(2, 1, 1, {{0, 0, 0, 4}, {1, 0, 0, 9}}), 10, 2},
        {"a hollow 3x3x3 shell: the cavity shows six faces", VoxShapes::HollowBox(3, 3, 3, 2), 12, 2},
        {"two voxels apart", Grid(3, 1, 1, {{0, 0, 0, 1}, {2, 0, 0, 1}}), 12, 2},
    };
    for (const Case& c : cases) {
        auto chunk = Read(c.grid);
        auto quads = IslandMeshBuilder::BuildQuads(chunk->voxelChunk);
        EXPECT_EQ(quads.size(), c.quads) << c.name;
        EXPECT_EQ(QuadsOf(quads, MVFaceDir::YPos), c.yPosQuads) << c.name;
    }
}

TEST(IslandMesh, RectanglesGrowAlongTheFirstAxisBeforeTheSecond) {
    // A flat L of three voxels: (0,0), (1,0) and (0,1) in (x, z). Top faces grow along x first:
    // one 2 x 1 quad from (0, 0) and a single one at (0, 1). Side faces (x-faces) grow along y
    // then z: the -x side of the column x = 0 is one 1 x 2 quad.
    auto chunk = Read(Grid(2, 1, 2, {{0, 0, 0, 7}, {1, 0, 0, 7}, {0, 0, 1, 7}}));
    auto quads = IslandMeshBuilder::BuildQuads(chunk->voxelChunk);
    std::vector<IslandQuad> top, left;
    for (const auto& q : quads) {
        if (q.dir == uint8_t(MVFaceDir::YPos)) top.push_back(q);
        if (q.dir == uint8_t(MVFaceDir::XNeg)) left.push_back(q);
    }
    const uint8_t yPos = uint8_t(MVFaceDir::YPos), xNeg = uint8_t(MVFaceDir::XNeg);
    EXPECT_EQ(top, (std::vector<IslandQuad>{{yPos, 7, 0, 0, 0, 2, 1}, {yPos, 7, 0, 0, 1, 1, 1}}));
    EXPECT_EQ(left, (std::vector<IslandQuad>{{xNeg, 7, 0, 0, 0, 1, 2}}));
}

TEST(IslandMesh, QuadsSitOnTheOuterSideFaceTheirNormalAndCarryThePaletteColour) {
    std::array<engine::Color32, 256> palette{};
    palette[3] = {255, 0, 0, 128};  // colour byte 4
    palette[8] = {0, 0, 255, 255};  // colour byte 9
    auto chunk = Read(Grid(2, 1, 1, {{0, 0, 0, 4}, {1, 0, 0, 9}}), true, &palette);
    const float s = 0.2f;
    auto meshes = IslandMeshBuilder::BuildMeshes(*chunk, s);
    ASSERT_EQ(meshes.size(), 1u);
    const engine::Mesh& m = *meshes[0];
    ASSERT_EQ(m.vertexCount(), 40);
    const auto& v = m.vertices();
    const auto& n = m.normals();
    const auto& t = m.triangles();
    for (size_t q = 0; q < 10; ++q) {
        // Triangles (0, 1, 2) and (2, 3, 0) of the quad's vertices.
        const int b = int(q * 4);
        EXPECT_EQ(std::vector<int>(t.begin() + long(q * 6), t.begin() + long(q * 6 + 6)),
                  (std::vector<int>{b, b + 1, b + 2, b + 2, b + 3, b}));
        const engine::Vector3 normal = n[size_t(b)];
        for (int k = 0; k < 4; ++k) EXPECT_EQ(n[size_t(b + k)], normal);
        for (int tri = 0; tri < 2; ++tri) {
            const auto& p0 = v[size_t(t[q * 6 + tri * 3])];
            const auto& p1 = v[size_t(t[q * 6 + tri * 3 + 1])];
            const auto& p2 = v[size_t(t[q * 6 + tri * 3 + 2])];
            // The engine's front side: where this cross product points.
            EXPECT_GT(engine::Vector3::Dot(engine::Vector3::Cross(p1 - p0, p2 - p0), normal), 0) << "quad " << q;
        }
        // Every vertex lies on the side of the model's box that the normal points to.
        for (int k = 0; k < 4; ++k) {
            const auto& p = v[size_t(b + k)];
            if (normal.x != 0) { EXPECT_FLOAT_EQ(p.x, normal.x * s); }  // the model is 2 voxels wide
            if (normal.y != 0) { EXPECT_FLOAT_EQ(p.y, normal.y * s * 0.5f); }
            if (normal.z != 0) { EXPECT_FLOAT_EQ(p.z, normal.z * s * 0.5f); }
        }
        // The colour: red half-transparent for the voxel on x < 0, blue for x > 0.
        engine::Vector3 centre = (v[size_t(b)] + v[size_t(b + 2)]) * 0.5f;
        const engine::Color expected = centre.x < 0 ? engine::Color32(255, 0, 0, 128).ToColor()
                                                    : engine::Color32(0, 0, 255, 255).ToColor();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(m.colors()[size_t(b + k)], expected) << "quad " << q;
    }
    EXPECT_EQ(m.bounds().min(), (engine::Vector3{-s, -s / 2, -s / 2}));
    EXPECT_EQ(m.bounds().max(), (engine::Vector3{s, s / 2, s / 2}));
}

TEST(IslandMesh, TheVoxelSizeIsOneTenthWhenNoneIsGiven) {
    auto chunk = Read(Grid(1, 1, 1, {{0, 0, 0, 1}}));
    auto meshes = IslandMeshBuilder::BuildMeshes(*chunk, 0.0f);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_FLOAT_EQ(meshes[0]->bounds().size().x, 0.1f);
}

// Isolated voxels (a 3D checkerboard) merge nothing: six quads each.
VoxelGrid Checkerboard(int sx, int sy, int sz) {
    VoxelGrid g(sx, sy, sz);
    for (int x = 0; x < sx; ++x)
        for (int y = 0; y < sy; ++y)
            for (int z = 0; z < sz; ++z)
                if ((x + y + z) % 2 == 0) g(x, y, z) = uint8_t(1 + (x + z) % 5);
    return g;
}

TEST(IslandMesh, AModelAboveTheVertexLimitIsCutIntoSeveralMeshesHoldingEveryQuad) {
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    auto chunk = Read(Checkerboard(16, 24, 16));  // 3072 voxels, 18 432 quads, 73 728 vertices
    auto* parent = engine::GameObject::Create("Model");
    IslandMeshStats stats;
    auto objects = IslandMeshBuilder::BuildVoxelMeshObjects(*chunk, *parent, nullptr, 1.0f, &stats);
    EXPECT_EQ(stats.quads, 3072u * 6u);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->name(), "VoxelMesh (1)");
    size_t vertices = 0;
    for (auto* o : objects) {
        const auto& mesh = *o->GetComponent<engine::MeshFilter>()->mesh;
        EXPECT_LE(mesh.vertexCount(), IslandMeshBuilder::kMaxMeshVertices);
        vertices += size_t(mesh.vertexCount());
    }
    EXPECT_EQ(objects[0]->GetComponent<engine::MeshFilter>()->mesh->vertexCount(), 64996);
    EXPECT_EQ(vertices, 3072u * 24u);
}

// The face grids as the reader makes them, and the voxel grid alone, give the same quads in the
// same order; the face grids are consumed, the voxel grid is not.
TEST(IslandMesh, FaceGridsAndTheVoxelGridGiveTheSameQuadsInTheSameOrder) {
    std::mt19937 random(7);
    std::vector<std::pair<std::string, VoxelGrid>> models = {
        {"menger level 3", VoxShapes::MengerSponge(3)},
        {"checkerboard", Checkerboard(9, 7, 5)},
        {"solid box", VoxShapes::SolidBox(5, 3, 4, 2)},
    };
    {
        // Large enough to be listed in several ranges side by side.
        VoxelGrid big(70, 64, 66);
        for (size_t c = 0; c < big.size(); ++c)
            if (random() % 100 < 45) big.data()[c] = uint8_t(1 + random() % 3);
        models.push_back({"random 70 x 64 x 66", std::move(big)});
        models.push_back({"menger level 4", VoxShapes::MengerSponge(4)});
    }
    for (int i = 0; i < 6; ++i) {
        VoxelGrid g(1 + int(random() % 20), 1 + int(random() % 20), 1 + int(random() % 20));
        const int colours = 1 + i % 3;
        const unsigned fill = 30 + unsigned(i) * 12;
        for (size_t c = 0; c < g.size(); ++c)
            if (random() % 100 < fill) g.data()[c] = uint8_t(1 + random() % unsigned(colours));
        models.push_back({"random " + std::to_string(i), std::move(g)});
    }
    for (auto& [name, grid] : models) {
        auto withFaces = Read(grid, true);
        auto plain = Read(grid, false);
        ASSERT_TRUE(withFaces->voxelChunk.facesGenerated);
        const auto fromFaces = IslandMeshBuilder::BuildQuads(withFaces->voxelChunk);
        const auto fromGrid = IslandMeshBuilder::BuildQuads(plain->voxelChunk);
        EXPECT_FALSE(fromFaces.empty()) << name;
        EXPECT_EQ(fromFaces, fromGrid) << name;
        EXPECT_FALSE(withFaces->voxelChunk.facesGenerated) << name;
        EXPECT_EQ(*plain->voxelChunk.voxels, grid) << name;
        // Every visible face is covered exactly once.
        size_t area = 0, faces = 0;
        for (const auto& q : fromGrid) area += size_t(q.lengthU) * q.lengthW;
        for (int x = 0; x < grid.sizeX(); ++x)
            for (int y = 0; y < grid.sizeY(); ++y)
                for (int z = 0; z < grid.sizeZ(); ++z)
                    if (grid(x, y, z))
                        for (int d = 0; d < kFaceDirCount; ++d) {
                            auto st = FaceDirStep(MVFaceDir(d));
                            faces += grid.Get(x + st[0], y + st[1], z + st[2]) == 0;
                        }
        EXPECT_EQ(area, faces) << name;
    }
}

}  // namespace
}  // namespace kiln
