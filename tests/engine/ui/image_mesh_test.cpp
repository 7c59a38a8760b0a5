/*
 * Checks the triangles an image produces for filled, sliced, native-size and aspect-preserving
 * drawing, and for a raw image. The fixture puts one 400 x 200 image at the centre of the root.
 * Tests change its properties, call Mesh() to build the geometry straight from the current state,
 * and measure the result by area, index count, positions and texture coordinates. Settings made
 * early in a test stay in force for its later steps, so the order of those steps matters.
 */
#include <memory>

#include "engine/render/texture.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

class ImageMeshTest : public UiWorld {
protected:
    UiImage* img = nullptr;
    // The base fixture goes first because root() is used right after it. The image's local
    // rectangle then runs from -200 to 200 across and from -100 to 100 up.
    void SetUp() override {
        UiWorld::SetUp();
        img = Box("Img", root(), {0, 0}, {400, 200})->gameObject().AddComponent<UiImage>();
    }
    // Starts from an empty mesh on each call, so areas and index counts from an earlier state
    // can't add up. No Frame() is needed after a property or size change.
    UiMesh Mesh() {
        UiMesh m;
        img->PopulateMesh(m);
        return m;
    }
    // The slack of 0.001 absorbs float rounding at the rim. An empty mesh passes, which the case
    // with a fill amount of zero may rely on, so the area has to be checked as well.
    static bool AllInside(const UiMesh& m, const Rect& r) {
        for (const auto& v : m.vertices)
            if (v.position.x < r.xMin() - 1e-3f || v.position.x > r.xMax() + 1e-3f || v.position.y < r.yMin() - 1e-3f ||
                v.position.y > r.yMax() + 1e-3f)
                return false;
        return true;
    }
};

TEST_F(ImageMeshTest, FillsCoverTheirShareOfTheRectangle) {
    img->type = UiImage::Type::Filled;
    Rect r = img->rectTransform()->rect();
    float full = r.width * r.height;
    struct Case { UiImage::FillMethod method; int origin; bool clockwise; float amount; };
    // The amounts 0 and 1 are in the table because their share is exact for a radial fill too,
    // whatever the rectangle's proportions.
    const Case cases[] = {
        {UiImage::FillMethod::Horizontal, UiImage::OriginLeft, true, 0.3f},
        {UiImage::FillMethod::Horizontal, UiImage::OriginRight, true, 0.3f},
        {UiImage::FillMethod::Vertical, UiImage::OriginTop, true, 0.6f},
        {UiImage::FillMethod::Radial360, UiImage::Origin360Bottom, true, 0.25f},
        {UiImage::FillMethod::Radial360, UiImage::Origin360Left, false, 0.5f},
        {UiImage::FillMethod::Radial360, UiImage::Origin360Top, true, 0.9f},
        {UiImage::FillMethod::Radial360, UiImage::Origin360Right, true, 0.0f},
        {UiImage::FillMethod::Radial360, UiImage::Origin360Right, true, 1.0f},
        {UiImage::FillMethod::Radial180, UiImage::Origin180Bottom, true, 0.5f},
        {UiImage::FillMethod::Radial180, UiImage::Origin180Left, false, 1.0f},
        {UiImage::FillMethod::Radial90, UiImage::Origin90BottomLeft, true, 0.5f},
        {UiImage::FillMethod::Radial90, UiImage::Origin90TopRight, false, 0.75f},
    };
    for (const Case& c : cases) {
        // Names the failing row, since the same expectations run for the whole table.
        SCOPED_TRACE(::testing::Message() << int(c.method) << " origin " << c.origin << " amount " << c.amount);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        UiMesh m = Mesh();
        EXPECT_TRUE(AllInside(m, r));
        float share = m.Area() / full;
        if (c.method == UiImage::FillMethod::Horizontal || c.method == UiImage::FillMethod::Vertical) {
            EXPECT_NEAR(share, c.amount, 1e-4f);
        } else if (c.amount == 0.0f || c.amount == 1.0f) {
            EXPECT_NEAR(share, c.amount, 1e-4f);
        } else {
            // An angle's share of a non-square rectangle is not the fill amount, but it grows with it
            // and halves are exact by symmetry.
            EXPECT_GT(share, 0.0f);
            EXPECT_LT(share, 1.0f);
            // Radial90 turns about a corner, where halving the angle doesn't halve the area. A
            // 45-degree line from a corner of 400 x 200 cuts off a 200 x 200 triangle, which is
            // 20000 of 80000, a quarter. The other radial fills at 0.5 split the rectangle along
            // an axis of symmetry.
            if (c.amount == 0.5f && c.method != UiImage::FillMethod::Radial90) {
                EXPECT_NEAR(share, 0.5f, 1e-4f);
            }
        }
    }
    // Radial shares grow with the amount.
    img->fillMethod = UiImage::FillMethod::Radial360;
    // Starting at zero makes the first step, 0.05, prove that it draws something. The origin and
    // direction are still those of the last table row; growth must hold from any start.
    float last = 0;
    for (float a = 0.05f; a < 1.0f; a += 0.05f) {
        img->fillAmount = a;
        float share = Mesh().Area() / full;
        EXPECT_GT(share, last);
        last = share;
    }
    // On a square, a quarter turn is a quarter.
    img->rectTransform()->SetSizeDelta({300, 300});
    // From the middle of a side, a quarter turn about the centre sweeps one 150 x 150 quadrant,
    // 22500 of 90000.
    img->fillAmount = 0.25f;
    EXPECT_NEAR(Mesh().Area() / (300.0f * 300.0f), 0.25f, 1e-4f);
    // Horizontal from the right keeps the right end, with the texture's right end.
    img->fillMethod = UiImage::FillMethod::Horizontal;
    // The amount is still 0.25, so the strip left on the 300-wide image runs from x = 75 to 150.
    img->fillOrigin = UiImage::OriginRight;
    UiMesh m = Mesh();
    float maxX = -1e9f, maxU = 0;
    for (const auto& v : m.vertices) {
        maxX = std::max(maxX, v.position.x);
        maxU = std::max(maxU, v.uv.x);
    }
    EXPECT_FLOAT_EQ(maxX, 150);
    EXPECT_FLOAT_EQ(maxU, 1);
}

TEST_F(ImageMeshTest, SlicedKeepsBordersAndShrinksThemWhenSmall) {
    auto tex = std::make_shared<Texture2D>(64, 64);
    // The border is 20 on all four sides, and the empty rectangle stands for the whole 64 x 64
    // texture, as the 20 / 64 below shows.
    img->sprite = Sprite::Create(tex, {}, {0.5f, 0.5f}, 100, Vector4{20, 20, 20, 20});
    img->type = UiImage::Type::Sliced;
    UiMesh m = Mesh();
    // Three columns by three rows of cells, each two triangles of three indices.
    EXPECT_EQ(m.indices.size(), 9u * 6u);
    // The corner cell is 20 x 20 units and samples 20 / 64 of the texture.
    const UiVertex& v0 = m.vertices[0];
    // Vertices 0 and 2 are opposite corners of the first cell. Both references point into m, which
    // is assigned again below, so they must not be read after that.
    const UiVertex& v2 = m.vertices[2];
    EXPECT_FLOAT_EQ(v2.position.x - v0.position.x, 20);
    EXPECT_FLOAT_EQ(v2.uv.x - v0.uv.x, 20.0f / 64.0f);
    // The cells tile the rectangle: a gap would make the sum smaller, an overlap larger.
    EXPECT_NEAR(m.Area(), 400 * 200, 0.01f);
    // Narrower than both borders: they share the width, the middle column vanishes.
    img->rectTransform()->SetSizeDelta({30, 200});
    m = Mesh();
    EXPECT_NEAR(m.Area(), 30 * 200, 0.01f);
    // The two 20-wide borders need 40 but get 30, so they shrink to 15 each. Columns of no width
    // add no triangles, which leaves two columns by three rows.
    EXPECT_EQ(m.indices.size(), 6u * 6u);
    img->fillCenter = false;
    img->rectTransform()->SetSizeDelta({400, 200});
    // Back at full size there are nine cells again, less the centre one.
    EXPECT_EQ(Mesh().indices.size(), 8u * 6u);
}

TEST_F(ImageMeshTest, NativeSizeAndPreservedAspect) {
    auto tex = std::make_shared<Texture2D>(256, 128);
    img->sprite = Sprite::Create(tex, {0, 0, 128, 64}, {0.5f, 0.5f}, 100);
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{128, 64}));
    // Twice the pixels per unit halves the native size, from 128 x 64 to 64 x 32. The texture
    // coordinates depend on the sprite's pixel rectangle alone and stay the same.
    img->sprite->pixelsPerUnit = 200;
    img->SetNativeSize();
    EXPECT_EQ(img->rectTransform()->rect().size(), (Vector2{64, 32}));
    EXPECT_EQ(img->sprite->uvRect(), (Rect{0, 0, 0.5f, 0.5f}));
    // A 2:1 sprite in a square keeps its proportions, centred.
    img->rectTransform()->SetSizeDelta({100, 100});
    img->preserveAspect = true;
    UiMesh m = Mesh();
    EXPECT_NEAR(m.Area(), 100 * 50, 0.01f);
    // The drawn height is 50 in a square of 100, so it runs from -25 to 25 and leaves 25 free
    // above and below.
    EXPECT_FLOAT_EQ(m.vertices[0].position.y, -25);
    // A raw image draws its uv rectangle over the whole rectangle.
    auto* raw = Box("Raw", root(), {0, 0}, {100, 100})->gameObject().AddComponent<RawImage>();
    raw->texture = tex;
    raw->uvRect = {0.5f, 0, 0.5f, 1};
    // The native size counts only the part shown: half of 256 across and all of 128 up.
    raw->SetNativeSize();
    EXPECT_EQ(raw->rectTransform()->rect().size(), (Vector2{128, 128}));
    UiMesh rm;
    raw->PopulateMesh(rm);
    EXPECT_EQ(rm.sections.front().texture, tex.get());
    EXPECT_FLOAT_EQ(rm.vertices[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(rm.vertices[2].uv.x, 1.0f);
}

}  // namespace
}  // namespace ui_test
