// The shape painter's pixels: shapes cover the pixels inside them, leave those outside, and
// shade the pixels on their edge by how much of each the shape covers; layers compose over
// each other; the picture comes out the right way up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/shape_painter.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_sprites.h"

using namespace engine;

namespace {

constexpr Color kRed{1, 0, 0, 1};

// Alpha of a pixel (row 0 at the bottom), 0..255.
int Alpha(const ShapePainter& p, int x, int y) { return Color32::From(p.At(x, y)).a; }

struct ShapeCase {
    std::string name;
    ShapePainter::Distance shape;  // in pixels of a 64 x 64 picture
    int insideX, insideY, outsideX, outsideY;
    int edgeX, edgeY;    // a pixel whose centre lies on the shape's edge: half covered
    int innerX, innerY;  // the pixel just inside that edge pixel, and just outside it
    int outerX, outerY;
};

// The largest difference of alpha between two pictures of one size.
int MostApart(const ShapePainter& a, const ShapePainter& b) {
    const std::vector<Color32> pa = a.Pixels(), pb = b.Pixels();
    int most = 0;
    for (size_t i = 0; i < pa.size(); ++i) most = std::max(most, std::abs(int(pa[i].a) - int(pb[i].a)));
    return most;
}

}  // namespace

TEST(ShapePainter, ShapesCoverInsideLeaveOutsideAndShadeTheirEdgeByCoverage) {
    // Pixel centres sit at half-integers, so these shapes put an edge exactly through a centre.
    const std::vector<ShapeCase> cases = {
        {"circle", [](float x, float y) { return sdf::Circle(x, y, 32.5f, 32.5f, 10); }, 32, 32, 2, 2, 42, 32, 41, 32, 43, 32},
        {"segment", [](float x, float y) { return sdf::Segment(x, y, 10.5f, 20.5f, 50.5f, 20.5f, 8); }, 30, 20, 30, 40, 30, 24, 30,
         23, 30, 25},
        {"round box", [](float x, float y) { return sdf::RoundBox(x, y, 32.5f, 32.5f, 20, 12, 6); }, 32, 32, 32, 50, 52, 32, 51,
         32, 53, 32},
        {"ring", [](float x, float y) { return sdf::Ring(x, y, 32.5f, 32.5f, 20, 6); }, 52, 32, 32, 32, 55, 32, 54, 32, 56, 32},
        {"triangle", [](float x, float y) { return sdf::Triangle(x, y, 10.5f, 10.5f, 50.5f, 10.5f, 30.5f, 50.5f); }, 30, 20, 5, 40,
         30, 10, 30, 11, 30, 9},
        {"polygon", [](float x, float y) { return sdf::Polygon(x, y, {{10.5f, 10.5f}, {50.5f, 10.5f}, {50.5f, 40.5f}, {10.5f, 40.5f}}); },
         30, 30, 30, 50, 30, 40, 30, 39, 30, 41},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShapePainter p(64);
        p.FillPixels(kRed, c.shape);
        EXPECT_EQ(Color32::From(p.At(c.insideX, c.insideY)), Color32(255, 0, 0, 255));
        EXPECT_EQ(Alpha(p, c.outsideX, c.outsideY), 0);
        EXPECT_NEAR(Alpha(p, c.edgeX, c.edgeY), 128, 3);
        EXPECT_EQ(Color32::From(p.At(c.edgeX, c.edgeY)).r, 255) << "the edge keeps its colour; only its alpha fades";
        EXPECT_GT(Alpha(p, c.innerX, c.innerY), 240);
        EXPECT_LT(Alpha(p, c.outerX, c.outerY), 15);
    }
}

TEST(ShapePainter, AnEdgeFadesOverOnePixelAndFollowsTheShapeBetweenPixelCentres) {
    // A circle whose edge runs a quarter of a pixel past a centre covers three quarters of it.
    ShapePainter p(32);
    p.FillPixels(kRed, [](float x, float y) { return sdf::Circle(x, y, 16.5f, 16.5f, 8.25f); });
    EXPECT_NEAR(Alpha(p, 24, 16), 191, 2);  // its centre 0.25 inside
    EXPECT_EQ(Alpha(p, 23, 16), 255);
    EXPECT_EQ(Alpha(p, 25, 16), 0);
    // Along a row out of the middle the alpha never rises, and only one pixel is partly covered.
    int partial = 0;
    for (int x = 16; x < 31; ++x) {
        EXPECT_LE(Alpha(p, x + 1, 16), Alpha(p, x, 16)) << x;
        if (Alpha(p, x, 16) > 0 && Alpha(p, x, 16) < 255) ++partial;
    }
    EXPECT_EQ(partial, 1);
}

TEST(ShapePainter, UnitCoordinatesSpanThePicturesWidthWithYUp) {
    // A box over the lower half in units of the width, drawn into a picture twice as wide as tall.
    ShapePainter p(64, 32);
    p.Fill(kRed, [](float x, float y) { return sdf::RoundBox(x, y, 0.25f, 0.125f, 0.25f, 0.125f, 0); });
    EXPECT_EQ(Alpha(p, 5, 5), 255);    // lower left
    EXPECT_EQ(Alpha(p, 40, 5), 0);     // right of it
    EXPECT_EQ(Alpha(p, 5, 25), 0);     // above it
    // The image comes out top row first, the texture pixels bottom row first.
    const Image img = p.ToImage();
    EXPECT_EQ(img.At(5, 31 - 5).a, 255);
    EXPECT_EQ(img.At(5, 5).a, 0);
    const std::vector<Color32> px = p.Pixels();
    EXPECT_EQ(px[size_t(5) * 64 + 5].a, 255);
    EXPECT_EQ(px[size_t(25) * 64 + 5].a, 0);
}

TEST(ShapePainter, LayersComposeOverEachOtherAndSoftShapesFadeAcrossTheirBlur) {
    ShapePainter p(40);
    auto everywhere = [](float, float) { return -100.0f; };
    p.FillPixels(kRed, everywhere);
    p.FillPixels({0, 0, 1, 0.25f}, [](float x, float y) { return sdf::Circle(x, y, 20, 20, 10); });
    const Color mixed = p.At(20, 20);
    EXPECT_NEAR(mixed.r, 0.75f, 1e-4f);
    EXPECT_NEAR(mixed.b, 0.25f, 1e-4f);
    EXPECT_NEAR(mixed.a, 1.0f, 1e-4f);
    EXPECT_EQ(Color32::From(p.At(2, 2)), Color32(255, 0, 0, 255));

    // A soft edge 8 pixels wide, centred on the shape's edge (x = 20.5 here).
    ShapePainter s(40);
    s.SoftPixels({1, 1, 1, 1}, 8, [](float x, float) { return x - 20.5f; });
    EXPECT_EQ(Alpha(s, 10, 5), 255);
    EXPECT_NEAR(Alpha(s, 20, 5), 128, 1);
    EXPECT_EQ(Alpha(s, 25, 5), 0);
    EXPECT_GT(Alpha(s, 18, 5), Alpha(s, 20, 5));
    EXPECT_LT(Alpha(s, 22, 5), Alpha(s, 20, 5));

    // A fade from nothing at the edge to full 10 pixels in.
    ShapePainter f(40);
    f.Fade({1, 1, 1, 1}, 10, [](float x, float) { return (20.5f - x * 40) / 40; });
    EXPECT_EQ(Alpha(f, 20, 5), 0);
    EXPECT_NEAR(Alpha(f, 25, 5), 128, 1);
    EXPECT_EQ(Alpha(f, 35, 5), 255);
}

TEST(ShapePainter, TrianglesAndPolygonsAreTheSameShapeWhicheverWayRoundTheirCornersGo) {
    ShapePainter ccw(48), cw(48), quadCcw(48), quadCw(48);
    ccw.FillPixels(kRed, [](float x, float y) { return sdf::Triangle(x, y, 6, 6, 42, 10, 20, 40); });
    cw.FillPixels(kRed, [](float x, float y) { return sdf::Triangle(x, y, 20, 40, 42, 10, 6, 6); });
    quadCcw.FillPixels(kRed, [](float x, float y) { return sdf::Polygon(x, y, {{6, 6}, {42, 10}, {38, 38}, {8, 30}}); });
    quadCw.FillPixels(kRed, [](float x, float y) { return sdf::Polygon(x, y, {{8, 30}, {38, 38}, {42, 10}, {6, 6}}); });
    EXPECT_LE(MostApart(ccw, cw), 1);
    EXPECT_LE(MostApart(quadCcw, quadCw), 1);
    EXPECT_EQ(Alpha(ccw, 22, 18), 255);
    EXPECT_EQ(Alpha(quadCw, 24, 24), 255);
}

TEST(ShapePainter, TheInterfaceSpritesAreDrawnByThePainter) {
    // A rounded rectangle of radius 10: 24 pixels square, its corner cut round, its sides full.
    std::shared_ptr<Sprite> rr = UiSprites::RoundedRect(10);
    const Image& img = rr->texture->image();
    ASSERT_EQ(img.width, 24);
    EXPECT_EQ(img.At(12, 12).a, 255);
    EXPECT_EQ(img.At(0, 0).a, 0);
    EXPECT_EQ(img.At(0, 12).a, 255);
    EXPECT_EQ(rr->border.x, 11);
    // A shadow is as dark as asked inside and fades out to nothing at its rim.
    std::shared_ptr<Sprite> sh = UiSprites::Shadow(10, 8, 0.5f);
    const Image& s = sh->texture->image();
    EXPECT_NEAR(s.At(s.width / 2, s.height / 2).a, 128, 1);
    EXPECT_EQ(s.At(0, s.height / 2).a, 0);
}
