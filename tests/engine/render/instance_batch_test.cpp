// The instanced cube path: many voxel children drawn from compact records that follow their
// objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/physics/physics.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;
using rendertest::At;
using rendertest::Find;
using rendertest::Near;

namespace {

// A 6 x 4 grid of unit voxels 2 units apart under one root, seen by an orthographic camera
// that shows 20 x 10 units on 200 x 100 pixels (10 pixels per unit, origin at (100, 50)).
struct VoxelGrid {
    static constexpr int kW = 6, kH = 4;
    Harness h{[] { HarnessOptions o; o.screenWidth = 200; o.screenHeight = 100; return o; }()};
    GameObject* root = nullptr;
    std::vector<GameObject*> voxels;
    std::shared_ptr<Material> painted = std::make_shared<Material>("Unlit/VertexColorShaded");

    VoxelGrid() {
        Graphics::Get().renderEveryFrame = true;  // these tests watch what each frame sends
        rendertest::MakeCamera({0, 0, -10}, true, Color::black());
        root = GameObject::Create("Model");
        root->AddComponent<InstanceBatch>();
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y) {
                auto* v = GameObject::Create(Format("Voxel ({0}, {1}, 0)", x, y), &root->transform());
                v->transform().SetLocalPosition(LocalOf(x, y));
                auto* vi = v->AddComponent<VoxelInstance>();
                vi->SetColor(ColourOf(x, y));
                vi->SetMaterial(painted);
                voxels.push_back(v);
            }
    }
    static Vector3 LocalOf(int x, int y) { return {float(x * 2 - 5), float(y * 2 - 3), 0}; }
    static Color32 ColourOf(int x, int y) { return {uint8_t(40 + 40 * x), uint8_t(50 + 60 * y), 90, 255}; }
    GameObject* At(int x, int y) { return voxels[size_t(x * kH + y)]; }
    // Centre pixel of voxel (x, y) while the root sits at the origin unturned.
    static std::pair<int, int> PixelOf(int x, int y) {
        Vector3 p = LocalOf(x, y);
        return {100 + int(p.x * 10), 50 + int(p.y * 10)};
    }
    Color32 Centre(const Image& img, int x, int y) {
        auto [px, py] = PixelOf(x, y);
        return rendertest::At(img, px, py);
    }
    Image Frame() { return Graphics::Get().CaptureFrame(); }
};

}  // namespace

TEST(InstanceBatch, DrawsEveryVoxelAtItsPlaceInItsColourInOneCall) {
    VoxelGrid g;
    g.h.Step();
    auto& stats = Graphics::Get().stats();
    stats.Reset();
    Image img = g.Frame();
    EXPECT_EQ(stats.drawCalls, 1);
    EXPECT_EQ(stats.instancesDrawn, 24);
    for (int x = 0; x < VoxelGrid::kW; ++x)
        for (int y = 0; y < VoxelGrid::kH; ++y) {
            auto box = Find(img, VoxelGrid::ColourOf(x, y), 0);
            auto [px, py] = VoxelGrid::PixelOf(x, y);
            EXPECT_EQ(box.x0, px - 5) << x << "," << y;
            EXPECT_EQ(box.x1, px + 5) << x << "," << y;
            EXPECT_EQ(box.y0, py - 5) << x << "," << y;
            EXPECT_EQ(box.y1, py + 5) << x << "," << y;
            EXPECT_EQ(box.count, 100) << x << "," << y;
        }
}

TEST(InstanceBatch, DeactivateRecolourScaleAndMaterialShowInTheNextFrame) {
    VoxelGrid g;
    g.h.Step();
    g.At(1, 1)->SetActive(false);
    g.At(2, 2)->GetComponent<VoxelInstance>()->SetColor(Color32{250, 10, 10, 255});
    g.At(3, 1)->transform().SetLocalScale({0.4f, 0.4f, 0.4f});
    auto unpainted = std::make_shared<Material>("Unlit/Color");
    unpainted->SetColor("_Color", Color{1, 1, 1, 1});
    g.At(4, 0)->GetComponent<VoxelInstance>()->SetMaterial(unpainted);
    g.h.Step();
    auto& stats = Graphics::Get().stats();
    stats.Reset();
    Image img = g.Frame();
    EXPECT_EQ(stats.drawCalls, 2);  // one per material
    EXPECT_EQ(stats.instancesDrawn, 23);
    EXPECT_EQ(g.Centre(img, 1, 1), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(g.Centre(img, 2, 2), (Color32{250, 10, 10, 255}));
    EXPECT_EQ(g.Centre(img, 4, 0), (Color32{255, 255, 255, 255}));
    auto box = Find(img, VoxelGrid::ColourOf(3, 1), 0);
    EXPECT_EQ(box.x1 - box.x0, 4);
    EXPECT_EQ(box.count, 16);
    // Neighbours are untouched by the moves inside the records.
    EXPECT_EQ(g.Centre(img, 5, 3), VoxelGrid::ColourOf(5, 3));
    EXPECT_EQ(g.Centre(img, 0, 0), VoxelGrid::ColourOf(0, 0));
    // Back again.
    g.At(1, 1)->SetActive(true);
    g.At(4, 0)->GetComponent<VoxelInstance>()->SetMaterial(g.painted);
    g.h.Step();
    img = g.Frame();
    EXPECT_EQ(g.Centre(img, 1, 1), VoxelGrid::ColourOf(1, 1));
    EXPECT_EQ(g.Centre(img, 4, 0), VoxelGrid::ColourOf(4, 0));
    EXPECT_EQ(g.root->GetComponent<InstanceBatch>()->materialGroupCount(), 1);
}

TEST(InstanceBatch, RootTransformMovesEveryVoxelWithoutTouchingRecords) {
    VoxelGrid g;
    g.h.Step();
    auto& stats = Graphics::Get().stats();
    g.root->transform().SetPosition({1, 0, 0});
    g.root->transform().SetRotation(Quaternion::Euler(0, 0, 90));
    stats.Reset();
    g.h.Step();
    EXPECT_EQ(stats.instancesRefreshed, 0);
    EXPECT_EQ(stats.bytesUploaded, 0);
    Image img = g.Frame();
    // Local (x, y) turns to (-y, x) and moves 1 unit right.
    Vector3 p = VoxelGrid::LocalOf(4, 1);
    Vector3 w{-p.y + 1, p.x, 0};
    EXPECT_EQ(At(img, 100 + int(w.x * 10), 50 + int(w.y * 10)), VoxelGrid::ColourOf(4, 1));
}

TEST(InstanceBatch, AFrameWithNoChangeTouchesNoRecordAndUploadsNothing) {
    for (bool wholeCubes : {false, true}) {
        SCOPED_TRACE(wholeCubes ? "whole cubes" : "faces");
        InstanceBatch::SetDrawHiddenFaces(wholeCubes);
        VoxelGrid g;
        g.h.Step();
        auto& stats = Graphics::Get().stats();
        stats.Reset();
        g.h.Step();
        EXPECT_EQ(stats.instancesRefreshed, 0);
        EXPECT_EQ(stats.bytesUploaded, 0);
        EXPECT_EQ(stats.instancesDrawn, 24);
        // One changed voxel rebuilds one record and sends one page.
        g.At(0, 0)->GetComponent<VoxelInstance>()->SetHighlight(true);
        stats.Reset();
        g.h.Step();
        EXPECT_EQ(stats.instancesRefreshed, 1);
        if (wholeCubes) EXPECT_EQ(stats.bytesUploaded, int64_t(24 * sizeof(CubeInstanceRecord)));  // one page holds all 24
        else EXPECT_GT(stats.bytesUploaded, 0);  // its faces (how little: HiddenFaces)
    }
    InstanceBatch::SetDrawHiddenFaces(false);
}

TEST(InstanceBatch, ShadingBytesDarkenCornersAndVertexColoursSetBoth) {
    VoxelGrid g;
    auto* vi = g.At(2, 1)->GetComponent<VoxelInstance>();
    std::vector<Color> colors(24, Color{0.8f, 0.4f, 1.0f, 0.5f});
    vi->SetVertexColors(colors);
    EXPECT_EQ(vi->color(), (Color32{204, 102, 255, 255}));
    g.h.Step();
    Image img = g.Frame();
    EXPECT_TRUE(Near(g.Centre(img, 2, 1), {102, 51, 128, 255}, 1)) << g.Centre(img, 2, 1);
    // Shade per vertex: the face towards the camera (-z) interpolates between its corners.
    std::array<uint8_t, 24> shade;
    shade.fill(255);
    for (int k = 20; k < 24; ++k) shade[size_t(k)] = 0;  // quad 5 is the -z face
    CornerShade corners;
    ASSERT_TRUE(CornerShade::Fit(shade, corners));
    vi->SetShade(corners);
    vi->SetColor(Color32{255, 255, 255, 255});
    g.h.Step();
    img = g.Frame();
    EXPECT_EQ(g.Centre(img, 2, 1), (Color32{0, 0, 0, 255}));
}

TEST(InstanceBatch, ResplitMaskFlipsTheDiagonalOfOneFace) {
    VoxelGrid g;
    auto* vi = g.At(2, 1)->GetComponent<VoxelInstance>();
    vi->SetColor(Color32{255, 255, 255, 255});
    // Corners of the -z face: one bright corner (bottom-left) and three dark ones.
    std::array<uint8_t, 24> shade;
    shade.fill(255);
    shade[20] = 255; shade[21] = 0; shade[22] = 0; shade[23] = 0;
    CornerShade corners;
    ASSERT_TRUE(CornerShade::Fit(shade, corners));
    vi->SetShade(corners);
    g.h.Step();
    auto [px, py] = VoxelGrid::PixelOf(2, 1);
    // The default split runs from bottom-right to top-left, so the bright corner's triangle
    // stays bright up to that diagonal; the other split runs through the bright corner and
    // spreads its light along it into the top-right half.
    Color32 before = At(g.Frame(), px + 2, py + 2);
    vi->SetResplitMask(1u << 5);
    g.h.Step();
    Color32 after = At(g.Frame(), px + 2, py + 2);
    EXPECT_LT(before.r, 8);
    EXPECT_GT(after.r, 40);
}

TEST(InstanceBatch, DestroyedAndReparentedVoxelsLeaveTheBatch) {
    VoxelGrid g;
    g.h.Step();
    auto* batch = g.root->GetComponent<InstanceBatch>();
    EXPECT_EQ(batch->memberCount(), 24);
    Destroy(g.At(0, 0));
    auto* other = GameObject::Create("Other");
    other->transform().SetPosition({0, 0, 0});
    g.At(5, 3)->transform().SetParent(&other->transform());
    g.h.Step();
    EXPECT_EQ(batch->memberCount(), 22);
    // The new parent got a batch of its own and draws the voxel at its world place.
    auto* otherBatch = other->GetComponent<InstanceBatch>();
    ASSERT_NE(otherBatch, nullptr);
    EXPECT_EQ(otherBatch->memberCount(), 1);
    Image img = g.Frame();
    EXPECT_EQ(g.Centre(img, 0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(g.Centre(img, 5, 3), VoxelGrid::ColourOf(5, 3));
    // Destroying the root with its voxels leaves nothing behind to draw.
    Destroy(g.root);
    g.h.Step();
    Graphics::Get().stats().Reset();
    img = g.Frame();
    EXPECT_EQ(Graphics::Get().stats().instancesDrawn, 1);
}

TEST(InstanceBatch, ManyVoxelsAcrossPagesKeepTheirRecords) {
    // 3000 voxels: several upload pages, swaps from removals across page boundaries.
    HarnessOptions o;
    o.screenWidth = 300;
    o.screenHeight = 100;
    Harness h(o);
    Camera* cam = rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    cam->orthographicSize = 50;  // one unit per pixel
    auto* root = GameObject::Create("Model");
    auto mat = std::make_shared<Material>("Unlit/VertexColorShaded");
    std::vector<GameObject*> vs;
    for (int i = 0; i < 3000; ++i) {
        int x = i % 100, y = i / 100;
        auto* v = GameObject::Create("V", &root->transform());
        v->transform().SetLocalPosition({float(x * 3 - 150) + 1.5f, float(y * 3 - 50) + 1.5f, 0});
        v->transform().SetLocalScale({3, 3, 3});
        auto* vi = v->AddComponent<VoxelInstance>();
        vi->SetColor(Color32{uint8_t(x * 2), uint8_t(y * 8), 77, 255});
        vi->SetMaterial(mat);
        vs.push_back(v);
    }
    h.Step();
    for (int i = 0; i < 3000; i += 7) vs[size_t(i)]->SetActive(false);
    h.Step();
    Image img = Graphics::Get().CaptureFrame();
    int wrong = 0;
    for (int i = 0; i < 3000; ++i) {
        int x = i % 100, y = i / 100;
        Color32 want = i % 7 == 0 ? Color32{0, 0, 0, 255} : Color32{uint8_t(x * 2), uint8_t(y * 8), 77, 255};
        if (At(img, x * 3 + 1, y * 3 + 1) != want) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(root->GetComponent<InstanceBatch>()->instanceCount(), 3000 - 429);
}

TEST(InstanceBatch, FacesTurnedToTheCameraAloneDrawTheSameAsTheWholeCube) {
    // Drawing only the three faces that look at the camera must show what culling the back
    // faces of whole cubes shows, for perspective and orthographic cameras, for turned, moved
    // and unevenly scaled voxels seen from close by (the whole-cube draw; the face draw is
    // compared with it in hidden_faces_test).
    InstanceBatch::SetDrawHiddenFaces(true);
    HarnessOptions o;
    o.screenWidth = 160;
    o.screenHeight = 160;
    Harness h(o);
    ShaderDesc both = Shader::Find("Unlit/VertexColorShaded")->desc();
    both.name = "Test/PaintedBothSides";
    both.cull = CullMode::Off;  // draws all 36 vertices per cube; depth hides the back faces
    Shader::Register(both);
    Camera* cam = rendertest::MakeCamera({0, 0, -7}, false, Color::black());
    cam->fieldOfView = 70;
    auto* root = GameObject::Create("Model");
    root->transform().SetRotation(Quaternion::Euler(25, 40, 0));
    auto front = std::make_shared<Material>("Unlit/VertexColorShaded");
    auto whole = std::make_shared<Material>("Test/PaintedBothSides");
    std::vector<VoxelInstance*> vs;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -1; z <= 1; ++z) {
                auto* v = GameObject::Create("V", &root->transform());
                v->transform().SetLocalPosition({x * 1.3f, y * 1.3f, z * 1.3f});
                v->transform().SetLocalScale({0.9f, 0.6f + 0.1f * float(x + 2), 0.8f});
                v->transform().SetLocalRotation(Quaternion::Euler(float(y * 10), float(x * 15), 0));
                auto* vi = v->AddComponent<VoxelInstance>();
                std::array<uint8_t, 24> shade;
                for (int k = 0; k < 24; ++k) shade[size_t(k)] = uint8_t(255 - (k / 4 % 5) * 30);  // faces differ
                CornerShade corners;
                ASSERT_TRUE(CornerShade::Fit(shade, corners));
                vi->SetShade(corners);
                vi->SetColor(Color32{uint8_t(120 + x * 30), uint8_t(120 + y * 30), uint8_t(120 + z * 60), 255});
                vi->SetMaterial(front);
                vs.push_back(vi);
            }
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        for (auto* v : vs) v->SetMaterial(front);
        auto& stats = Graphics::Get().stats();
        stats.Reset();
        Image a = Graphics::Get().CaptureFrame();
        EXPECT_EQ(stats.trianglesDrawn, int64_t(vs.size()) * 6);
        for (auto* v : vs) v->SetMaterial(whole);
        stats.Reset();
        Image b = Graphics::Get().CaptureFrame();
        EXPECT_EQ(stats.trianglesDrawn, int64_t(vs.size()) * 12);
        int differing = 0, drawn = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                if (a.At(x, y) != b.At(x, y)) ++differing;
                if (a.At(x, y) != Color32{0, 0, 0, 255}) ++drawn;
            }
        EXPECT_GT(drawn, 160 * 160 / 4);
        // Whole cubes without culling may let a back face win a pixel on a silhouette edge
        // where rasterisation of the front faces leaves it open; anything more is a fault.
        EXPECT_LE(differing, drawn / 1000);
        // The face draw of the same cubes (none of them whole, so every face is listed) shows
        // what the whole cubes with culled back faces show.
        InstanceBatch::SetDrawHiddenFaces(false);
        for (auto* v : vs) v->SetMaterial(front);
        Image c = Graphics::Get().CaptureFrame();
        InstanceBatch::SetDrawHiddenFaces(true);
        int faceDiffering = 0;
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x)
                if (!rendertest::Near(a.At(x, y), c.At(x, y), 1)) ++faceDiffering;
        EXPECT_EQ(faceDiffering, 0);
    }
    InstanceBatch::SetDrawHiddenFaces(false);
}

TEST(InstanceBatch, ValuesSetWhereNothingIsDrawnShowWhenTheInstanceIsDrawn) {
    // An instance keeps its look wherever its record is while it is not drawn: a disabled
    // member, an inactive object, an object under no parent, a batch that went away.
    struct Case {
        const char* name;
        std::function<void(VoxelGrid&, GameObject*)> hide, show;
    };
    const Case cases[] = {
        {"disabled", [](VoxelGrid&, GameObject* v) { v->GetComponent<VoxelInstance>()->SetEnabled(false); },
         [](VoxelGrid&, GameObject* v) { v->GetComponent<VoxelInstance>()->SetEnabled(true); }},
        {"inactive", [](VoxelGrid&, GameObject* v) { v->SetActive(false); },
         [](VoxelGrid&, GameObject* v) { v->SetActive(true); }},
        {"no parent", [](VoxelGrid&, GameObject* v) { v->transform().SetParent(nullptr, false); },
         [](VoxelGrid& g, GameObject* v) { v->transform().SetParent(&g.root->transform(), false); }},
        {"batch removed", [](VoxelGrid& g, GameObject*) { Destroy(g.root->GetComponent<InstanceBatch>()); },
         [](VoxelGrid& g, GameObject*) {
             // the members join again when they are enabled again: the root gets a new batch
             g.root->SetActive(false);
             g.root->SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelGrid g;
        g.h.Step();
        GameObject* v = g.At(3, 2);
        auto* vi = v->GetComponent<VoxelInstance>();
        c.hide(g, v);
        g.h.Step();
        EXPECT_EQ(g.Centre(g.Frame(), 3, 2), (Color32{0, 0, 0, 255}));
        auto unpainted = std::make_shared<Material>("Unlit/VertexColorShaded");
        CornerShade shade = CornerShade::Uniform(128);
        vi->SetMaterial(unpainted);
        vi->SetColor(Color32{200, 100, 50, 255});
        vi->SetShade(shade);
        vi->SetNumberCell(3, 5);
        vi->SetResplitMask(0b100100);
        vi->SetHighlight(true);
        c.show(g, v);
        g.h.Step();
        EXPECT_EQ(vi->material(), unpainted);
        EXPECT_EQ(vi->color(), (Color32{200, 100, 50, 255}));
        EXPECT_EQ(vi->cornerShade().Bytes(), shade.Bytes());
        EXPECT_EQ(vi->numberCellX(), 3);
        EXPECT_EQ(vi->numberCellY(), 5);
        EXPECT_EQ(vi->resplitMask(), 0b100100);
        EXPECT_TRUE(vi->highlight());
        ASSERT_NE(vi->batch(), nullptr);
        EXPECT_EQ(vi->batch()->memberCount(), 24);
        Image img = g.Frame();
        // the painted shader shows the colour darkened by the shading (128 / 255)
        EXPECT_TRUE(Near(g.Centre(img, 3, 2), {100, 50, 25, 255}, 1)) << g.Centre(img, 3, 2);
        EXPECT_EQ(g.Centre(img, 0, 0), VoxelGrid::ColourOf(0, 0));
    }
}

TEST(InstanceBatch, ValuesGivenBeforeTheFirstJoinAreKept) {
    // An object built inactive under no parent, given its look, then placed under the model.
    VoxelGrid g;
    auto* v = GameObject::Create("Late");
    v->SetActive(false);
    auto* vi = v->AddComponent<VoxelInstance>();
    vi->SetColor(Color32{10, 220, 30, 255});
    vi->SetMaterial(g.painted);
    EXPECT_EQ(vi->batch(), nullptr);
    v->transform().SetParent(&g.root->transform(), false);
    v->transform().SetLocalPosition({0, 0, -1});  // at the root's origin, in the gap between voxels
    g.h.Step();
    EXPECT_EQ(g.root->GetComponent<InstanceBatch>()->instanceCount(), 24);
    v->SetActive(true);
    g.h.Step();
    EXPECT_EQ(g.root->GetComponent<InstanceBatch>()->instanceCount(), 25);
    EXPECT_EQ(vi->color(), (Color32{10, 220, 30, 255}));
    EXPECT_EQ(rendertest::At(g.Frame(), 100, 50), (Color32{10, 220, 30, 255}));
}

TEST(InstanceBatch, CornerShadeFitsTheBytesOfItsFormAndRefusesOthers) {
    auto faces = [](std::array<std::array<uint8_t, 4>, 6> f) {
        std::array<uint8_t, 24> b;
        for (int k = 0; k < 24; ++k) b[size_t(k)] = f[size_t(k / 4)][size_t(k % 4)];
        return b;
    };
    struct Case {
        const char* name;
        std::array<uint8_t, 24> bytes;
        bool fits;
    };
    const Case cases[] = {
        {"one value", faces({{{7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}}}), true},
        {"four levels and a covered face",
         faces({{{1, 2, 3, 4}, {4, 3, 2, 1}, {9, 9, 9, 9}, {1, 1, 2, 2}, {4, 4, 4, 4}, {3, 1, 4, 2}}}), true},
        {"six uniform faces of five values",
         faces({{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}, {1, 1, 1, 1}}}), true},
        {"six uniform values",
         faces({{{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {4, 4, 4, 4}, {5, 5, 5, 5}, {6, 6, 6, 6}}}), false},
        {"five values on differing faces",
         faces({{{1, 2, 3, 4}, {5, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}}), false},
        {"four levels and two more uniform values",
         faces({{{1, 2, 3, 4}, {8, 8, 8, 8}, {9, 9, 9, 9}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CornerShade s;
        ASSERT_EQ(CornerShade::Fit(c.bytes, s), c.fits);
        if (c.fits) EXPECT_EQ(s.Bytes(), c.bytes);
    }
}

TEST(InstanceBatch, AVoxelInstanceIsItsOwnBoxCollider) {
    VoxelGrid g;
    g.h.Step();
    GameObject* v = g.At(2, 1);
    auto* vi = v->GetComponent<VoxelInstance>();
    EXPECT_EQ(v->GetComponent<Collider>(), vi);
    EXPECT_EQ(v->GetComponent<BoxCollider>(), vi);
    EXPECT_EQ(vi->size(), Vector3(1, 1, 1));
    const Vector3 centre = g.root->transform().TransformPoint(VoxelGrid::LocalOf(2, 1));
    const Ray ray(centre + Vector3(0, 0, -5), {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, vi);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    // It follows its transform, and leaves ray casts with the instance.
    v->transform().SetLocalScale({3, 3, 3});
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
    vi->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray, hit) && hit.collider == vi);
    vi->SetEnabled(true);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider, vi);
    Destroy(v);
    g.h.Step();
    EXPECT_FALSE(Physics::Raycast(ray, hit) && hit.collider == vi);
}

TEST(InstanceBatch, AVoxelUnderAnInnerObjectTakesItsPlaceTurnAndScale) {
    VoxelGrid g;
    for (GameObject* v : g.voxels) v->SetActive(false);
    auto* inner = GameObject::Create("Inner", &g.root->transform());
    inner->transform().SetLocalPosition({2, 0, 0});
    inner->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    inner->transform().SetLocalScale({2, 2, 2});
    auto* v = GameObject::Create("V", &inner->transform());
    v->transform().SetLocalPosition({1, 0, 0});
    v->transform().SetLocalScale({1, 0.5f, 1});  // turned with the inner object: 1 wide, 2 high
    auto* vi = v->AddComponent<VoxelInstance>();
    vi->SetColor(Color32{0, 200, 100, 255});
    vi->SetMaterial(g.painted);
    EXPECT_EQ(vi->batch(), g.root->GetComponent<InstanceBatch>());
    g.h.Step();
    // (2, 0) + turn(2 * (1, 0)) = (2, 2) in the root: 10 pixels per unit around (120, 70).
    auto box = Find(g.Frame(), Color32{0, 200, 100, 255}, 0);
    EXPECT_EQ(box.x1 - box.x0, 10);
    EXPECT_EQ(box.y1 - box.y0, 20);
    EXPECT_EQ(box.x0, 115);
    EXPECT_EQ(box.y0, 60);
}
