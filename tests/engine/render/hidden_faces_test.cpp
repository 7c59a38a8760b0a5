// Faces of instanced cubes that lie against a neighbouring cube are left out of the draw: which
// faces a cube draws follows its neighbours as they come and go, and the picture is the one whole
// cubes give.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;

namespace {

// A block of unit cubes n x n x n under one batch root, cells of the grid by index.
struct Block {
    Harness h;
    int n;
    GameObject* root = nullptr;
    std::vector<GameObject*> cells;
    std::shared_ptr<Material> opaque = std::make_shared<Material>("Unlit/VertexColorShaded");

    explicit Block(int n, HarnessOptions o = {}) : h(o), n(n) {
        root = GameObject::Create("Model");
        root->AddComponent<InstanceBatch>();
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                for (int z = 0; z < n; ++z) {
                    auto* go = GameObject::Create("V", &root->transform());
                    // an even size sits on half-unit centres, as an importer centres it
                    go->transform().SetLocalPosition({float(x) - 0.5f * float(n - 1), float(y) - 0.5f * float(n - 1),
                                                      float(z) - 0.5f * float(n - 1)});
                    auto* vi = go->AddComponent<VoxelInstance>();
                    vi->SetColor(Color32{uint8_t(60 + 50 * (x % 4)), uint8_t(60 + 50 * (y % 4)), uint8_t(60 + 50 * (z % 4)), 255});
                    vi->SetMaterial(opaque);
                    cells.push_back(go);
                }
    }
    GameObject* At(int x, int y, int z) { return cells[size_t((x * n + y) * n + z)]; }
    uint8_t Faces(int x, int y, int z) { return InstanceBatch::FacesDrawn(*At(x, y, z)->GetComponent<VoxelInstance>()); }
    // What the faces should be: a face is left out when the next cell holds an active cube of
    // full size, unturned, in an opaque material.
    bool Whole(int x, int y, int z) {
        if (x < 0 || y < 0 || z < 0 || x >= n || y >= n || z >= n) return false;
        GameObject* go = At(x, y, z);
        const auto* vi = go->GetComponent<VoxelInstance>();
        return go->activeInHierarchy() && vi->enabled() && vi->material() == opaque &&
               go->transform().localScale() == Vector3(1, 1, 1) && go->transform().localRotation() == Quaternion::identity();
    }
    uint8_t Expected(int x, int y, int z) {
        if (!Whole(x, y, z)) return 63;
        const int step[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        uint8_t m = 0;
        for (int f = 0; f < 6; ++f)
            if (!Whole(x + step[f][0], y + step[f][1], z + step[f][2])) m |= uint8_t(1u << f);
        return m;
    }
};

TEST(HiddenFaces, ACubeDrawsOnlyTheFacesNotAgainstANeighbourAndFollowsItsNeighbours) {
    Block b(3);
    b.h.Step();
    EXPECT_EQ(b.Faces(1, 1, 1), 0);         // the centre is covered on all sides
    EXPECT_EQ(b.Faces(2, 1, 1), 1u << 0);   // the middle of the +x side shows its +x face
    EXPECT_EQ(b.Faces(0, 0, 0), (1u << 1) | (1u << 3) | (1u << 5));  // a corner shows three
    auto centre = [&] { return b.Faces(1, 1, 1); };
    GameObject* right = b.At(2, 1, 1);
    // What uncovers the centre's +x face, and what covers it again.
    right->SetActive(false);
    EXPECT_EQ(centre(), 1u << 0) << "deactivated";
    EXPECT_EQ(b.Faces(2, 1, 1), 63) << "an inactive cube keeps all its faces for when it comes back";
    right->SetActive(true);
    EXPECT_EQ(centre(), 0) << "active again";
    EXPECT_EQ(b.Faces(2, 1, 1), 1u << 0);
    right->GetComponent<VoxelInstance>()->SetEnabled(false);
    EXPECT_EQ(centre(), 1u << 0) << "disabled";
    right->GetComponent<VoxelInstance>()->SetEnabled(true);
    EXPECT_EQ(centre(), 0);
    right->transform().SetLocalScale({0.7f, 0.7f, 0.7f});
    EXPECT_EQ(centre(), 1u << 0) << "scaled down (a punch or a reveal)";
    EXPECT_EQ(b.Faces(2, 1, 1), 63);
    right->transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(centre(), 0);
    right->transform().SetLocalRotation(Quaternion::Euler(0, 20, 0));
    EXPECT_EQ(centre(), 1u << 0) << "turned";
    right->transform().SetLocalRotation(Quaternion::identity());
    EXPECT_EQ(centre(), 0);
    right->transform().SetLocalPosition(right->transform().localPosition() + Vector3{0, 0.25f, 0});
    EXPECT_EQ(centre(), 1u << 0) << "moved off its cell";
    right->transform().SetLocalPosition(right->transform().localPosition() - Vector3{0, 0.25f, 0});
    EXPECT_EQ(centre(), 0);
    ShaderDesc glass = Shader::Find("Unlit/VertexColorShaded")->desc();
    glass.name = "Test/GlassVoxel";
    glass.blend = BlendMode::Alpha;
    glass.zWrite = false;
    Shader::Register(glass);
    auto seeThrough = std::make_shared<Material>("Test/GlassVoxel");
    right->GetComponent<VoxelInstance>()->SetMaterial(seeThrough);
    EXPECT_EQ(centre(), 1u << 0) << "a see-through material";
    right->GetComponent<VoxelInstance>()->SetMaterial(b.opaque);
    EXPECT_EQ(centre(), 0);
    Destroy(right);
    b.h.Step();
    EXPECT_EQ(centre(), 1u << 0) << "destroyed";
}

TEST(HiddenFaces, FacesStayRightThroughManyComingsAndGoings) {
    // Random cubes of a 12^3 block go and come back, shrink and grow, over many frames; after
    // each frame every cube's faces are what its neighbours say.
    Block b(12);
    b.h.Step();
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        for (int k = 0; k < 150; ++k) {
            GameObject* go = b.cells[rng() % b.cells.size()];
            switch (rng() % 4) {
                case 0: go->SetActive(!go->activeSelf()); break;
                case 1: go->transform().SetLocalScale(go->transform().localScale() == Vector3(1, 1, 1) ? Vector3(0.5f, 0.5f, 0.5f) : Vector3(1, 1, 1)); break;
                default: go->SetActive(true); go->transform().SetLocalScale({1, 1, 1}); break;
            }
        }
        b.h.Step();
        int wrong = 0;
        for (int x = 0; x < b.n; ++x)
            for (int y = 0; y < b.n; ++y)
                for (int z = 0; z < b.n; ++z)
                    if (b.At(x, y, z)->activeInHierarchy() && b.Faces(x, y, z) != b.Expected(x, y, z)) ++wrong;
        ASSERT_EQ(wrong, 0) << "round " << round;
    }
}

TEST(HiddenFaces, ACubeThatChangesItsLookSendsOnlyItsOwnFaces) {
    // A corner cube of a 12^3 block shows three faces: recoloured or highlighted, it sends those
    // (at most a page of 32 listed faces each), not the block's lists.
    HarnessOptions o;
    o.screenWidth = 64;
    o.screenHeight = 64;
    Block b(12, o);
    Graphics::Get().renderEveryFrame = true;
    Camera* cam = rendertest::MakeCamera({3, 4, -30}, false, Color::black());
    cam->transform().LookAt({0, 0, 0});
    b.h.Step();
    auto& stats = Graphics::Get().stats();
    const int64_t pageBytes = 32 * int64_t(InstanceBatch::kFaceEntryBytes);
    auto* corner = b.At(11, 11, 0)->GetComponent<VoxelInstance>();
    stats.Reset();
    corner->SetColor(Color32{250, 20, 20, 255});
    b.h.Step();
    const int64_t recoloured = stats.bytesUploaded;
    stats.Reset();
    corner->SetHighlight(true);
    b.h.Step();
    const int64_t highlighted = stats.bytesUploaded;
    for (GameObject* go : b.cells) go->GetComponent<VoxelInstance>()->SetColor(Color32{10, 200, 10, 255});
    stats.Reset();
    b.h.Step();
    const int64_t everything = stats.bytesUploaded;
    EXPECT_GT(recoloured, 0);
    EXPECT_LE(recoloured, 3 * pageBytes);
    EXPECT_GT(highlighted, 0);
    EXPECT_LE(highlighted, 3 * pageBytes);
    EXPECT_GE(everything, 6 * 144 * int64_t(InstanceBatch::kFaceEntryBytes)) << "every exposed face is sent";
}

TEST(HiddenFaces, LeavingHiddenFacesOutDrawsTheSamePixelsAsWholeCubes) {
    // A 6^3 block seen from close by in perspective and from afar orthographically, with holes,
    // shrunk cubes that show the faces behind them, a turned one, one off the grid, re-split
    // faces, corner shading, number cells and highlights (a material that shows them all): the
    // frame is the same with and without hidden faces, and fewer faces are drawn.
    HarnessOptions o;
    o.screenWidth = 180;
    o.screenHeight = 180;
    Block b(6, o);
    Graphics::Get().renderEveryFrame = true;
    Camera* cam = rendertest::MakeCamera({0, 0, -14}, false, Color::black());
    cam->fieldOfView = 60;
    b.root->transform().SetRotation(Quaternion::Euler(28, 37, 0));
    CornerShade shade;
    shade.levels = {120, 170, 220, 255};
    shade.covered = 255;
    for (int k = 0; k < 24; ++k) shade.bits |= uint64_t((k * 7) % 4) << (2 * k);
    shade.bits |= uint64_t(63) << 48;
    ShaderDesc probe = Shader::Find("Unlit/VertexColorShaded")->desc();
    probe.name = "Test/VoxelLookProbe";
    probe.fragmentSource = R"(
void main() {
    vec2 f = fract(v_uv * 8.0);
    fragColor = vec4(v_color.rgb * v_color.a * 0.6 + vec3(f, v_uv2.x) * 0.4, 1.0);
}
)";
    Shader::Register(probe);
    auto looks = std::make_shared<Material>("Test/VoxelLookProbe");
    for (size_t i = 0; i < b.cells.size(); ++i) {
        auto* vi = b.cells[i]->GetComponent<VoxelInstance>();
        vi->SetShade(shade);
        vi->SetMaterial(looks);
        vi->SetNumberCell(int(i % 8), int(i / 8 % 8));
        vi->SetHighlight(i % 5 == 0);
    }
    b.At(1, 2, 0)->transform().SetLocalPosition(b.At(1, 2, 0)->transform().localPosition() + Vector3{0.15f, 0, -0.3f});
    b.At(5, 5, 0)->SetActive(false);
    b.At(5, 4, 0)->SetActive(false);
    b.At(0, 5, 0)->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    b.At(5, 0, 0)->transform().SetLocalScale({0.6f, 1.0f, 0.6f});
    b.At(5, 5, 5)->transform().SetLocalRotation(Quaternion::Euler(0, 30, 0));
    b.At(3, 5, 0)->GetComponent<VoxelInstance>()->SetResplitMask(0b101010);
    auto* front = b.At(3, 3, 0)->GetComponent<VoxelInstance>();
    front->SetResplitMask(1u << 5);
    enum Config { kPerspectiveOneTurned, kPerspectiveNoneTurned, kOrthographic };
    for (Config config : {kPerspectiveOneTurned, kPerspectiveNoneTurned, kOrthographic}) {
        SCOPED_TRACE(config == kOrthographic ? "orthographic" : config == kPerspectiveOneTurned ? "perspective, one turned" : "perspective");
        const bool ortho = config == kOrthographic;
        cam->orthographic = ortho;
        cam->orthographicSize = 6;
        // close by and off-centre: the camera lies between the planes of some faces
        cam->transform().SetPosition(ortho ? Vector3{0, 0, -14} : Vector3{0.8f, 0.4f, -9.5f});
        if (config == kPerspectiveNoneTurned) b.At(5, 5, 5)->transform().SetLocalRotation(Quaternion::identity());
        InstanceBatch* batch = b.root->GetComponent<InstanceBatch>();
        InstanceBatch::SetDrawHiddenFaces(true);
        const InstanceBatch::FaceCount all = batch->CountFaces(*cam);
        Image whole = Graphics::Get().CaptureFrame();
        InstanceBatch::SetDrawHiddenFaces(false);
        const InstanceBatch::FaceCount shown = batch->CountFaces(*cam);
        Graphics::Get().stats().Reset();
        Image faces = Graphics::Get().CaptureFrame();
        const int64_t trianglesSent = Graphics::Get().stats().trianglesDrawn;
        if (config != kPerspectiveOneTurned)  // faces turned away are not sent when no cube is turned
            EXPECT_LT(trianglesSent, 2 * shown.faces * 3 / 4);
        ASSERT_FALSE(whole.empty());
        // Whole cubes let a hidden face tie in depth with a visible one along the edge they
        // share, so a pixel on such an edge may go either way; anywhere else the pictures agree.
        const rendertest::FrameDifference d = rendertest::CompareOffEdges(whole, faces, Color32{0, 0, 0, 255});
        EXPECT_EQ(d.offEdge, 0);
        EXPECT_LE(d.differing, d.drawn / 2000);
        EXPECT_GT(d.drawn, 180 * 180 / 5);
        EXPECT_EQ(all.faces, all.instances * 6);
        EXPECT_LT(shown.facingCamera * 3, all.facingCamera) << "the block's insides are left out";
    }
    InstanceBatch::SetDrawHiddenFaces(false);
}

TEST(HiddenFaces, ListsOfManyFacesDrawTheSamePixelsAsWholeCubes) {
    // A 60 x 60 slab of cubes in 60 colours shows 3600 faces to the camera in one direction:
    // the face draw sends them in several chunks, and every cube shows where whole cubes show it.
    HarnessOptions o;
    o.screenWidth = 240;
    o.screenHeight = 240;
    Harness h(o);
    Graphics::Get().renderEveryFrame = true;
    Camera* cam = rendertest::MakeCamera({3, -2, -40}, false, Color::black());
    cam->fieldOfView = 80;
    auto* root = GameObject::Create("Slab");
    root->AddComponent<InstanceBatch>();
    auto opaque = std::make_shared<Material>("Unlit/VertexColorShaded");
    for (int x = 0; x < 60; ++x)
        for (int y = 0; y < 60; ++y) {
            auto* go = GameObject::Create("V", &root->transform());
            go->transform().SetLocalPosition({float(x) - 29.5f, float(y) - 29.5f, 0.5f});
            auto* vi = go->AddComponent<VoxelInstance>();
            vi->SetColor(Color32{uint8_t(20 + 3 * x), uint8_t(20 + 3 * y), uint8_t(40 + (x * 7 + y * 13) % 200), 255});
            vi->SetMaterial(opaque);
        }
    InstanceBatch::SetDrawHiddenFaces(true);
    Image whole = Graphics::Get().CaptureFrame();
    InstanceBatch::SetDrawHiddenFaces(false);
    Image faces = Graphics::Get().CaptureFrame();
    ASSERT_FALSE(whole.empty());
    const rendertest::FrameDifference d = rendertest::CompareOffEdges(whole, faces, Color32{0, 0, 0, 255});
    EXPECT_GT(d.drawn, 240 * 240 / 2);
    EXPECT_EQ(d.offEdge, 0);
    EXPECT_LE(d.differing, d.drawn / 2000);
}

}  // namespace
