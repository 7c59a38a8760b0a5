// Headless pixel tests: what the cameras draw lands where the conversions say, in its colour.
#include <gtest/gtest.h>

#include "engine/io/image_codec.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;
using rendertest::At;
using rendertest::Find;
using rendertest::Near;

namespace {

// Twice as wide as high: with the 10 units of height that the orthographic tests rely on, the
// default 200 x 100 screen shows 20 x 10 units, x from -10 to 10 and y from -5 to 5. The tests
// that pass 100 x 100 see 10 x 10 units at the same 10 pixels per unit.
HarnessOptions Small(int w = 200, int h = 100) {
    HarnessOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    return o;
}

// The same blue twice, as the camera's float background and as the bytes read back. The checks
// compare it exactly, so the two must change together.
const Color kBlue{0, 0, 1, 1};
const Color32 kBlue32{0, 0, 255, 255};
const Color32 kRed32{255, 0, 0, 255};

}  // namespace

TEST(RenderPixels, OrthographicCubeLandsWhereExpectedInItsColour) {
    Harness h(Small());
    rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    rendertest::MakeCube({3, 1, 0}, 2, Color::red());
    h.Step();
    Image frame = Graphics::Get().CaptureFrame();
    ASSERT_EQ(frame.width, 200);
    ASSERT_EQ(frame.height, 100);
    // 100 pixels show 10 units: 10 pixels per unit around the screen centre (100, 50).
    auto box = Find(frame, kRed32);
    // The cube spans x 2 to 4 and y 0 to 2, so its columns start at 100 + 20 and its rows at 50 +
    // 0. x1 and y1 lie one past the last red pixel, which makes the count 20 x 20.
    EXPECT_EQ(box.x0, 120);
    EXPECT_EQ(box.x1, 140);
    EXPECT_EQ(box.y0, 50);
    EXPECT_EQ(box.y1, 70);
    EXPECT_EQ(box.count, 400);
    EXPECT_EQ(At(frame, 5, 5), kBlue32);
    // Column 119 is the last one left of the cube, at a height the cube covers: an edge one pixel
    // too wide turns it red.
    EXPECT_EQ(At(frame, 119, 60), kBlue32);
}

TEST(RenderPixels, PerspectiveCubeMatchesWorldToScreenPoint) {
    Harness h(Small(160, 120));
    Camera* cam = rendertest::MakeCamera({0, 0, -10}, false, kBlue);
    cam->fieldOfView = 40;
    rendertest::MakeCube({1, -0.5f, 0}, 2, Color::red());
    Image frame = Graphics::Get().CaptureFrame();
    auto box = Find(frame, kRed32);
    ASSERT_FALSE(box.empty());
    // The front face (z = -1) is the silhouette from a camera on the axis in front of it.
    Vector3 lo = cam->WorldToScreenPoint({0, -1.5f, -1}), hi = cam->WorldToScreenPoint({2, 0.5f, -1});
    // The projected corners fall between pixel borders, so each edge may be off by one pixel. The
    // cube's left side lies at x = 0, in line with the camera, and its right side narrows towards
    // the axis with depth, so neither sticks out past the front face.
    EXPECT_NEAR(box.x0, lo.x, 1.0);
    EXPECT_NEAR(box.x1, hi.x, 1.0);
    EXPECT_NEAR(box.y0, lo.y, 1.0);
    EXPECT_NEAR(box.y1, hi.y, 1.0);
}

TEST(RenderPixels, CullingMaskAndActivityDecideWhatIsDrawn) {
    Harness h(Small());
    Camera* cam = rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    GameObject* cube = rendertest::MakeCube({0, 0, 0}, 2, Color::red());
    cube->SetLayer(9);
    // Seen first under the camera's starting mask, so that the empty picture after the next change
    // can be put down to the mask.
    EXPECT_FALSE(Find(Graphics::Get().CaptureFrame(), kRed32).empty());
    cam->cullingMask = ~(1 << 9);
    EXPECT_TRUE(Find(Graphics::Get().CaptureFrame(), kRed32).empty());
    cam->cullingMask = 1 << 9;
    EXPECT_FALSE(Find(Graphics::Get().CaptureFrame(), kRed32).empty());
    // The mask still admits layer 9 here, which leaves the cube's inactivity as the reason it
    // disappears.
    cube->SetActive(false);
    EXPECT_TRUE(Find(Graphics::Get().CaptureFrame(), kRed32).empty());
}

TEST(RenderPixels, CamerasDrawInDepthOrderIntoTheirViewports) {
    Harness h(Small());
    Camera* back = rendertest::MakeCamera({0, 0, -10}, true, kBlue, "Back");
    Camera* front = rendertest::MakeCamera({0, 0, -10}, true, Color::green(), "Front");
    // In parts of the screen: x from 0.5, half as wide, full height, which is columns 100 to 199
    // of 200. The sample at 150 lies inside and the one at 50 outside. The scene has no objects,
    // so both colours come from the cameras' clears.
    front->rect = {0.5f, 0, 0.5f, 1};
    front->depth = 1;
    back->depth = 0;
    Image frame = Graphics::Get().CaptureFrame();
    EXPECT_EQ(At(frame, 50, 50), kBlue32);
    EXPECT_EQ(At(frame, 150, 50), (Color32{0, 255, 0, 255}));
    // Swapping the depths lets the full-screen camera cover the other.
    front->depth = -1;
    frame = Graphics::Get().CaptureFrame();
    EXPECT_EQ(At(frame, 150, 50), kBlue32);
}

TEST(RenderPixels, DepthClearKeepsTheColourOfTheCameraBelow) {
    Harness h(Small());
    rendertest::MakeCamera({0, 0, -10}, true, kBlue, "Back");
    Camera* top = rendertest::MakeCamera({0, 0, -10}, true, Color::green(), "Top");
    top->depth = 1;
    top->clearFlags = CameraClearFlags::Depth;
    top->cullingMask = 1 << 5;
    GameObject* cube = rendertest::MakeCube({0, 0, 0}, 2, Color::red());
    cube->SetLayer(5);
    Image frame = Graphics::Get().CaptureFrame();
    // The cube covers columns 90 to 109 and rows 40 to 59, so this pixel shows bare background: it
    // would be green if the upper camera cleared colour as well as depth.
    EXPECT_EQ(At(frame, 10, 10), kBlue32);
    EXPECT_EQ(At(frame, 100, 50), kRed32);
}

TEST(RenderPixels, TransparentTextureBlendsOverTheBackground) {
    Harness h(Small());
    rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    auto* quad = GameObject::Create("Quad");
    quad->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad(4, 4);
    auto tex = std::make_shared<Texture2D>(1, 1);
    tex->SetPixel32(0, 0, {255, 0, 0, 128});
    auto mat = std::make_shared<Material>("Unlit/Transparent");
    mat->SetMainTexture(tex);
    quad->AddComponent<MeshRenderer>()->SetMaterial(mat);
    Image frame = Graphics::Get().CaptureFrame();
    // 128/255 of red over blue.
    EXPECT_TRUE(Near(At(frame, 100, 50), {128, 0, 127, 255}, 1)) << At(frame, 100, 50);
    EXPECT_EQ(At(frame, 10, 10), kBlue32);
}

TEST(RenderPixels, TexturedQuadShowsTheTextureTheRightWayUp) {
    Harness h(Small(100, 100));
    rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    auto* quad = GameObject::Create("Quad");
    quad->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad(10, 10);  // fills the view
    // Decoded from a PNG: the top row is red, the bottom row green.
    Image img(2, 2);
    // Set counts rows from the top, so row 0 is the red one, while the texture's GetPixel32 below
    // finds green in its row 0.
    img.Set(0, 0, {255, 0, 0, 255});
    img.Set(1, 0, {255, 0, 0, 255});
    img.Set(0, 1, {0, 255, 0, 255});
    img.Set(1, 1, {0, 255, 0, 255});
    auto tex = Texture2D::Decode(EncodePNG(img), "test picture");
    ASSERT_TRUE(tex);
    // Without blending between the two rows each half of the quad is one flat colour, which the
    // exact checks below need.
    tex->SetFilterMode(FilterMode::Point);
    EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{0, 255, 0, 255}));  // pixel rows count from the bottom
    auto mat = std::make_shared<Material>("Unlit/Texture");
    mat->SetMainTexture(tex);
    quad->AddComponent<MeshRenderer>()->SetMaterial(mat);
    Image frame = Graphics::Get().CaptureFrame();
    // The image's own At counts rows from the top, unlike the helper At(frame, x, y) used in the
    // other tests, which counts from the bottom. Mixing them up would turn this check around.
    EXPECT_EQ(frame.At(50, 10), (Color32{255, 0, 0, 255}));  // top of the screen
    EXPECT_EQ(frame.At(50, 90), (Color32{0, 255, 0, 255}));
}

TEST(RenderPixels, RenderTextureReadBackMatchesTheWindowlessFrame) {
    Harness h(Small(120, 90));
    rendertest::BuildMixedScene();
    h.Step();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    Image frame = Graphics::Get().CaptureFrame();
    Image offscreen = Graphics::Get().RenderCameraToImage(*cam, 120, 90);
    ASSERT_EQ(offscreen.width, 120);
    // Compares the raw bytes of the whole picture, so both paths need the same size: another
    // aspect would change the projection.
    EXPECT_EQ(frame.rgba, offscreen.rgba);
    // A camera with its own target draws there every frame, and the target reads back the same.
    Graphics::Get().renderEveryFrame = true;
    // The target has the size of the earlier frame so that the two can be compared byte for byte.
    // The Step that follows draws the camera into it before it is read back.
    cam->targetTexture = std::make_shared<RenderTexture>(120, 90);
    h.Step();
    EXPECT_EQ(cam->targetTexture->ReadPixels().rgba, frame.rgba);
    // ... while the screen no longer shows it.
    Image screen = Graphics::Get().CaptureFrame();
    EXPECT_NE(screen.rgba, frame.rgba);
}

TEST(RenderPixels, OverlayDrawsAfterCamerasInSortOrderAndClips) {
    Harness h(Small());
    rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    rendertest::MakeCube({0, 0, 5}, 20, Color::red());  // covers the screen
    // Submitted during the frame, before the render point.
    struct Submitter : Component {
        void LateUpdate() override {
            DrawList2D& d = OverlayDrawList();
            // Handed over in the order 5, 1, 9, so submission order alone would put the yellow
            // quad on top in columns 50 to 99, where it overlaps the green one.
            d.AddQuad({0, 0, 100, 100}, {0, 0, 1, 1}, {0, 255, 0, 255}, nullptr, 5);
            d.AddQuad({50, 0, 100, 100}, {0, 0, 1, 1}, {255, 255, 0, 255}, nullptr, 1);
            // Covers the screen but is clipped to columns 180 to 199 and rows 80 to 99. The sample
            // at (190, 90) lies inside the clip, the one at (175, 90) five columns left of it.
            d.AddQuad({0, 0, 200, 100}, {0, 0, 1, 1}, {255, 255, 255, 128}, nullptr, 9, Rect{180, 80, 20, 20});
        }
    };
    GameObject::Create("UI")->AddComponent<Submitter>();
    h.Step();
    Image frame = Graphics::Get().CaptureFrame();  // between frames, the overlay is still in place
    EXPECT_EQ(At(frame, 75, 50), (Color32{0, 255, 0, 255}));     // sort order 5 over 1
    EXPECT_EQ(At(frame, 125, 50), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(frame, 170, 50), kRed32);                        // the scene
    EXPECT_TRUE(Near(At(frame, 190, 90), {255, 128, 128, 255}, 1));  // white half over red, clipped
    EXPECT_EQ(At(frame, 175, 90), kRed32);
}

TEST(RenderPixels, OverlayListIsClearedWhenTheNextFrameBegins) {
    Harness h(Small());
    rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    // Added outside a frame and not by a component, so nothing adds it again during the Step
    // below. CaptureFrame shows the list as it stands.
    OverlayDrawList().AddQuad({0, 0, 200, 100}, {0, 0, 1, 1}, {0, 255, 0, 255});
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 10, 10), (Color32{0, 255, 0, 255}));
    h.Step();
    EXPECT_TRUE(OverlayDrawList().empty());
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 10, 10), kBlue32);
}

TEST(RenderPixels, BillboardsFaceTheCameraAndRespectDepth) {
    Harness h(Small(100, 100));
    Camera* cam = rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    cam->transform().SetRotation(Quaternion::Euler(0, 40, 0));
    // Swings the camera around the origin so that it still looks at it from 10 units away. Offsets
    // multiplied by the same rotation are then in the camera's axes: x to its right, z away from
    // it.
    cam->transform().SetPosition(cam->transform().rotation() * Vector3{0, 0, -10});
    GameObject* cube = rendertest::MakeCube({0, 0, 0}, 2, Color::red());
    (void)cube;
    Billboard front;
    front.position = cam->transform().rotation() * Vector3{2, 0, -3};  // in front of the cube plane
    front.size = {2, 2};
    front.color = {0, 255, 0, 255};
    // Seen from the camera turned by 40 degrees, the cube reaches cos 40 + sin 40, about 1.41
    // units, to each side and 1 unit up and down. This 2 x 2 billboard needs 1 unit each way, so
    // the cube covers it fully. The front billboard spans x 1 to 3 and does not overlap it, so the
    // cube's depth is what must hide it.
    Billboard hidden = front;
    hidden.position = cam->transform().rotation() * Vector3{0, 0, 3};  // behind the cube
    hidden.color = {255, 255, 0, 255};
    BillboardDrawList().Add(front);
    BillboardDrawList().Add(hidden);
    Image frame = Graphics::Get().CaptureFrame();
    // Facing the camera, a 2 x 2 billboard covers 20 x 20 pixels whatever the camera's turn.
    auto box = Find(frame, {0, 255, 0, 255});
    EXPECT_EQ(box.x1 - box.x0, 20);
    EXPECT_EQ(box.y1 - box.y0, 20);
    EXPECT_EQ(box.count, 400);
    EXPECT_TRUE(Find(frame, {255, 255, 0, 255}).empty());
}

TEST(RenderPixels, ShadersWithTwoTexturesKeepEachOnItsOwnUnit) {
    Harness h(Small(100, 100));
    rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    ShaderDesc d;
    d.name = "Test/TwoTextures";
    // Takes red from one texture and green from the other, so a mix-up shows in the colour: both
    // samplers on the red texture give red, both on the green one give green, and swapped units
    // give black. Yellow needs each on its own. v_uv and fragColor are not declared in this
    // source; the engine supplies them.
    d.fragmentSource = R"(
uniform sampler2D _MainTex;
uniform sampler2D _Overlay;
void main() { fragColor = vec4(texture(_MainTex, v_uv).r, texture(_Overlay, v_uv).g, 0.0, 1.0); }
)";
    Shader::Register(d);
    auto* quad = GameObject::Create("Quad");
    quad->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad(4, 4);
    auto mat = std::make_shared<Material>("Test/TwoTextures");
    // Fresh textures: both are uploaded while this draw binds them.
    auto red = Texture2D::FromImage(Image(1, 1, {255, 0, 0, 255}));
    auto green = Texture2D::FromImage(Image(1, 1, {0, 255, 0, 255}));
    mat->SetMainTexture(red);
    mat->SetTexture("_Overlay", green);
    quad->AddComponent<MeshRenderer>()->SetMaterial(mat);
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 50, 50), (Color32{255, 255, 0, 255}));
}

TEST(RenderPixels, MeshesSharingAMaterialEachDrawWhereTheyStandAndAsWhenEachBindsItsOwn) {
    Harness h(Small());
    rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    // Three cubes of one red material, one green cube between them in the queue's order and a
    // blue-backed transparent quad: each draws at its own place in its own colour.
    auto red = std::make_shared<Material>("Unlit/Color");
    red->SetColor(Color::red());
    // At 10 pixels per unit around column 100 the centres land on columns 40, 80 and 160, and the
    // green cube at x = 2 on column 120, which are the columns sampled below.
    for (float x : {-6.0f, -2.0f, 6.0f}) {
        GameObject* c = rendertest::MakeCube({x, 0, 0}, 2, Color::red());
        c->GetComponent<MeshRenderer>()->SetMaterial(red);
    }
    rendertest::MakeCube({2, 0, 0}, 2, Color::green());
    GameObject* quad = GameObject::Create("Quad");
    // The quad covers columns 80 to 119 and rows 70 to 89, clear of the cubes in rows 40 to 59, so
    // the sample at (100, 80) shows it over plain background.
    quad->transform().SetPosition({0, 3, -1});
    quad->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad(4, 2);
    auto glass = std::make_shared<Material>("Unlit/Transparent");
    glass->SetColor({1, 1, 1, 0.5f});
    quad->AddComponent<MeshRenderer>()->SetMaterial(glass);
    h.Step();
    Graphics& g = Graphics::Get();
    const Image reused = g.CaptureFrame();
    for (int x : {40, 80, 160}) EXPECT_EQ(At(reused, x, 50), kRed32) << x;
    EXPECT_EQ(At(reused, 120, 50), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(reused, 100, 20), kBlue32);
    EXPECT_TRUE(Near(At(reused, 100, 80), {128, 128, 255, 255}, 2)) << At(reused, 100, 80);
    // Draws the unchanged scene again without reuse, as the reference. The switch belongs to the
    // shared Graphics object, so it is put back as soon as the picture is taken.
    g.reuseDrawState = false;
    const Image apart = g.CaptureFrame();
    g.reuseDrawState = true;
    EXPECT_EQ(rendertest::CompareOffEdges(reused, apart, kBlue32).differing, 0);
}

TEST(RenderPixels, OverlayJoinsApartCommandsOfOneTextureAndKeepsTheOrderWhereTheyOverlap) {
    Harness h(Small());
    rendertest::MakeCamera({0, 0, -10}, true, kBlue);
    // Two textures, so that the stacked quads cannot join the ones that lie apart. Both are white,
    // which leaves each quad's own colour on the screen.
    auto tex = std::make_shared<Texture2D>(1, 1), tex2 = std::make_shared<Texture2D>(1, 1);
    tex->SetPixel32(0, 0, {255, 255, 255, 255});
    tex->Apply();
    tex2->SetPixel32(0, 0, {255, 255, 255, 255});
    tex2->Apply();
    struct Submitter : Component {
        // Plain pointers that own nothing: the shared_ptrs in the test body keep the textures
        // alive while the commands refer to them.
        const Texture *t = nullptr, *t2 = nullptr;
        void LateUpdate() override {
            DrawList2D& d = OverlayDrawList();
            // Apart: the textured quads at both ends join one draw around the plain one.
            d.AddQuad({0, 0, 40, 40}, {0, 0, 1, 1}, {255, 0, 0, 255}, t);
            d.AddQuad({50, 0, 40, 40}, {0, 0, 1, 1}, {0, 255, 0, 255}, nullptr);
            d.AddQuad({100, 0, 40, 40}, {0, 0, 1, 1}, {255, 255, 0, 255}, t);
            // Stacked: textured, plain over it, textured over both; each must stay on top of the one before.
            d.AddQuad({0, 50, 60, 40}, {0, 0, 1, 1}, {255, 0, 0, 255}, t2);
            d.AddQuad({20, 50, 60, 40}, {0, 0, 1, 1}, {0, 255, 0, 255}, nullptr);
            d.AddQuad({40, 50, 60, 40}, {0, 0, 1, 1}, {255, 255, 0, 255}, t2);
        }
    };
    auto* submitter = GameObject::Create("UI")->AddComponent<Submitter>();
    submitter->t = tex.get();
    submitter->t2 = tex2.get();
    h.Step();
    std::vector<uint32_t> indices;
    // The list still holds the commands of the Step above, as it is not cleared until the next
    // frame begins.
    const auto draws = OverlayDrawList().Batched(indices);
    EXPECT_EQ(OverlayDrawList().commands().size(), 6u);
    // The draws are the joined pair, the plain quad between them, and the three stacked quads. The
    // stacked plain quad cannot go back to join the first plain one, since it would then be drawn
    // under the red quad it overlaps; the last quad cannot join the red one for the same reason.
    EXPECT_EQ(draws.size(), 5u);  // the two apart textured quads join; the stacked ones cannot
    // Six indices for each of the six quads: joining reorders the indices but drops none.
    EXPECT_EQ(indices.size(), 36u);
    Image frame = Graphics::Get().CaptureFrame();
    EXPECT_EQ(At(frame, 20, 20), kRed32);
    EXPECT_EQ(At(frame, 70, 20), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(frame, 120, 20), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(frame, 10, 70), kRed32);
    // The stacked quads cover columns 0 to 59, 20 to 79 and 40 to 99. Column 30 has green over red
    // and column 60 yellow over green, so both fail if the order is lost; columns 10 and 90 have
    // one quad each.
    EXPECT_EQ(At(frame, 30, 70), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(At(frame, 60, 70), (Color32{255, 255, 0, 255}));
    EXPECT_EQ(At(frame, 90, 70), (Color32{255, 255, 0, 255}));
    // The same frame with every command a draw of its own.
    Graphics::Get().batchOverlay = false;
    // Taken without another Step, so both pictures come from the same six commands and may not
    // differ in a single pixel.
    const Image apart = Graphics::Get().CaptureFrame();
    Graphics::Get().batchOverlay = true;
    EXPECT_EQ(rendertest::CompareOffEdges(frame, apart, kBlue32).differing, 0);
}
