// A frame in which nothing drawn changed is kept from the frame before instead of being drawn
// again; any change of what the frame is drawn from shows on the very next frame, the same as a
// frame drawn from scratch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;
using rendertest::DifferentPixels;

namespace {

// Hands the overlay a rectangle, and the billboards a quad when asked, every frame (as the
// interface and the particles do).
class Submitter : public Component {
public:
    Color32 color{255, 0, 255, 200};
    bool billboard = false;
    void LateUpdate() override {
        OverlayDrawList().AddQuad({10, 10, 30, 20}, {0, 0, 1, 1}, color);
        if (!billboard) return;
        Billboard b;
        b.position = {0, 0, 0};
        Graphics::Get().billboards().Add(b);
    }
};

// A camera over a coloured cube, a quad with a texture of its own, a few instanced voxels and an
// overlay rectangle, every frame drawn as the game's loop draws it.
class KeptFrame : public ::testing::Test {
public:  // the change table reaches the parts
    Harness h{[] {
        HarnessOptions o;
        o.screenWidth = 160;
        o.screenHeight = 120;
        return o;
    }()};
    Graphics* g = nullptr;
    Camera* camera = nullptr;
    GameObject* cube = nullptr;
    GameObject* quad = nullptr;
    std::shared_ptr<Texture2D> texture;
    VoxelInstance* voxel = nullptr;
    Submitter* submitter = nullptr;

    void SetUp() override {
        g = &Graphics::Get();
        g->renderEveryFrame = true;
        camera = rendertest::MakeCamera({0, 0, -10}, true, {0.8f, 0.9f, 1.0f, 1});
        cube = rendertest::MakeCube({-2, 1, 0}, 2, {0.9f, 0.2f, 0.1f, 1});
        quad = GameObject::Create("Quad");
        quad->transform().SetPosition({2, -1, -1});
        quad->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad(3, 2);
        texture = std::make_shared<Texture2D>(2, 2);
        for (int i = 0; i < 4; ++i) texture->SetPixel32(i % 2, i / 2, {0, 200, 50, 255});
        texture->SetFilterMode(FilterMode::Point);
        auto quadMaterial = std::make_shared<Material>("Unlit/Texture");
        quadMaterial->SetMainTexture(texture);
        quad->AddComponent<MeshRenderer>()->SetMaterial(quadMaterial);
        auto* root = GameObject::Create("Model");
        root->transform().SetPosition({0, -3, 0});
        auto shaded = std::make_shared<Material>("Unlit/VertexColorShaded");
        for (int x = 0; x < 3; ++x) {
            auto* v = GameObject::Create("Voxel", &root->transform());
            v->transform().SetLocalPosition({float(x), 0, 0});
            auto* vi = v->AddComponent<VoxelInstance>();
            vi->SetColor(Color32{40, uint8_t(60 + 60 * x), 200, 255});
            vi->SetMaterial(shaded);
            if (x == 1) voxel = vi;
        }
        submitter = GameObject::Create("Submitter")->AddComponent<Submitter>();
    }

    // One frame of the loop, and what the screen shows after it.
    Image Frame() {
        h.Step();
        return g->ReadShownFrame();
    }
};

TEST_F(KeptFrame, IdleFramesAreKeptAndLookTheSameAsDrawnOnes) {
    Image first = Frame();
    ASSERT_FALSE(first.empty()) << "no headless graphics device";
    ASSERT_GT(DifferentPixels(first, Image(first.width, first.height)), 0);
    Frame();
    for (int i = 0; i < 5; ++i) {
        g->stats().Reset();
        Image idle = Frame();
        EXPECT_EQ(g->stats().framesKept, 1) << "frame " << i;
        EXPECT_EQ(g->stats().drawCalls, 0) << "frame " << i;
        EXPECT_EQ(DifferentPixels(idle, first), 0) << "frame " << i;
    }
    // Drawn afresh, the frame is the one kept; with the switch off every frame is drawn.
    EXPECT_EQ(DifferentPixels(g->CaptureFrame(), first), 0);
    g->keepUnchangedFrames = false;
    g->stats().Reset();
    EXPECT_EQ(DifferentPixels(Frame(), first), 0);
    EXPECT_EQ(g->stats().framesKept, 0);
    EXPECT_GT(g->stats().drawCalls, 0);
}

struct Change {
    const char* what;
    std::function<void(KeptFrame& t)> apply;
};

void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class KeptFrameChange : public KeptFrame, public ::testing::WithParamInterface<Change> {};

TEST_P(KeptFrameChange, ShowsOnTheNextFrameAfterAnIdleStretch) {
    Image before = Frame();
    ASSERT_FALSE(before.empty()) << "no headless graphics device";
    for (int i = 0; i < 3; ++i) Frame();
    g->stats().Reset();
    GetParam().apply(*this);
    Image after = Frame();
    EXPECT_EQ(g->stats().framesKept, 0) << "the changed frame was not drawn";
    EXPECT_GT(DifferentPixels(after, before), 0) << "the change does not show";
    EXPECT_EQ(DifferentPixels(after, g->CaptureFrame()), 0) << "the frame differs from one drawn afresh";
    // Then idle again: kept, as drawn.
    Frame();
    g->stats().Reset();
    EXPECT_EQ(DifferentPixels(Frame(), after), 0);
    EXPECT_EQ(g->stats().framesKept, 1);
}

const Change kChanges[] = {
    {"cube moved", [](KeptFrame& t) { t.cube->transform().SetPosition({-1, 2, 0}); }},
    {"cube turned", [](KeptFrame& t) { t.cube->transform().SetRotation(Quaternion::Euler(0, 0, 30)); }},
    {"cube scaled", [](KeptFrame& t) { t.cube->transform().SetLocalScale({0.5f, 0.5f, 0.5f}); }},
    {"cube hidden", [](KeptFrame& t) { t.cube->SetActive(false); }},
    {"renderer off", [](KeptFrame& t) { t.cube->GetComponent<MeshRenderer>()->SetEnabled(false); }},
    {"layer culled",
     [](KeptFrame& t) {
         t.cube->SetLayer(5);
         t.camera->cullingMask = ~(1 << 5);
     }},
    {"material colour",
     [](KeptFrame& t) { t.cube->GetComponent<MeshRenderer>()->material()->SetColor(Color(0.1f, 0.1f, 0.9f, 1)); }},
    {"other material",
     [](KeptFrame& t) {
         auto m = std::make_shared<Material>("Unlit/Color");
         m->SetColor(Color(1, 1, 0, 1));
         t.cube->GetComponent<MeshRenderer>()->SetMaterial(m);
     }},
    {"mesh swapped", [](KeptFrame& t) { t.cube->GetComponent<MeshFilter>()->mesh = Mesh::CreateCube(1); }},
    {"mesh edited",
     [](KeptFrame& t) {
         Mesh& m = *t.quad->GetComponent<MeshFilter>()->mesh;
         std::vector<Vector3> v = m.vertices();
         for (Vector3& p : v) p = p * 0.5f;
         m.SetVertices(v);
     }},
    {"texture pixels",
     [](KeptFrame& t) {
         t.texture->SetPixel32(0, 0, {250, 250, 0, 255});
         t.texture->Apply();
     }},
    {"instance colour", [](KeptFrame& t) { t.voxel->SetColor(Color32{255, 255, 255, 255}); }},
    {"instance moved", [](KeptFrame& t) { t.voxel->transform().SetLocalPosition({1, 1, 0}); }},
    {"instance hidden", [](KeptFrame& t) { t.voxel->gameObject().SetActive(false); }},
    {"camera background", [](KeptFrame& t) { t.camera->backgroundColor = Color(0.2f, 0.2f, 0.2f, 1); }},
    {"camera size", [](KeptFrame& t) { t.camera->orthographicSize = 8; }},
    {"camera projection", [](KeptFrame& t) { t.camera->orthographic = false; }},
    {"camera viewport", [](KeptFrame& t) { t.camera->rect = Rect{0, 0, 0.5f, 1}; }},
    {"camera moved", [](KeptFrame& t) { t.camera->transform().SetPosition({1, 0, -10}); }},
    {"overlay", [](KeptFrame& t) { t.submitter->color = {0, 0, 0, 255}; }},
    {"object destroyed", [](KeptFrame& t) { DestroyImmediate(t.quad); }},
    {"object added", [](KeptFrame&) { rendertest::MakeCube({3, 3, 0}, 1, Color(0, 0, 0, 1)); }},
    {"screen size", [](KeptFrame&) { Screen::SetSize(120, 120); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, KeptFrameChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& i) {
                             std::string n = i.param.what;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// Billboards move with their particles, and a camera drawing into a texture fills what others
// show: such frames are drawn every time.
TEST_F(KeptFrame, FramesWithBillboardsOrATextureCameraAreAlwaysDrawn) {
    Frame();
    Frame();
    auto target = std::make_shared<RenderTexture>(32, 32, 24);
    Camera* second = rendertest::MakeCamera({0, 0, -10}, true, Color::black(), "Second Camera");
    second->targetTexture = target;
    Frame();
    g->stats().Reset();
    Frame();
    EXPECT_EQ(g->stats().framesKept, 0);
    second->gameObject().SetActive(false);
    Frame();
    g->stats().Reset();
    Frame();
    EXPECT_EQ(g->stats().framesKept, 1);
    submitter->billboard = true;
    Frame();
    g->stats().Reset();
    Frame();
    EXPECT_EQ(g->stats().framesKept, 0);
}

}  // namespace
