/*
 * Builds each sample from arithmetic and writes it out as a model or a PNG. A model maker declares
 * its colours, loops over a grid testing cells against a shape, and saves through Model; a picture
 * maker hands Picture a function that gives the colour of one pixel. Makers() ties each maker to
 * its public description, and both SampleList and WriteSamples walk that one table. Where shapes
 * overlap in a model the later Set wins, so the drawing order inside a maker matters.
 */
#include "app/samples.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"

#ifndef KILN_BUILD_SAMPLES_DIR
// Used when the build does not define the folder; being relative, it is then looked up from the
// current directory.
#define KILN_BUILD_SAMPLES_DIR "samples"
#endif

namespace kiln::app {

namespace {

using engine::Color32;
using Palette32 = std::array<Color32, 256>;

// A model: a grid of colour bytes and the colours of the bytes it uses.
struct Model {
    VoxWriter writer;
    Palette32 palette{};
    Model(int x, int y, int z) : writer(x, y, z) {
        for (auto& c : palette) c = {200, 200, 200, 255};
    }
    // Colour bytes start at 1, so byte 1 lives in palette[0]. Byte 0 must not be passed, as the
    // index would wrap to a huge number.
    void Colour(uint8_t byte, Color32 c) { palette[size_t(byte - 1)] = c; }
    // Cells outside the grid are dropped silently, so a shape may run past the edge.
    void Set(int x, int y, int z, uint8_t c) {
        const VoxelGrid& g = writer.grid();
        if (x >= 0 && y >= 0 && z >= 0 && x < g.sizeX() && y < g.sizeY() && z < g.sizeZ()) writer.Set(x, y, z, c);
    }
    // The palette reaches the writer only here, so a Colour call counts as long as it comes before
    // Save.
    bool Save(const std::string& path) {
        writer.SetPalette(palette);
        return writer.Save(path);
    }
};

// The hue is a fraction of a turn, from 0 up, and wraps: 1.0 gives the same red as 0. Six sectors
// each hold one channel at v and one at p while the third slides along q or t. For h = 0.5 the
// scaled hue is 3.0, so i = 3, f = 0 and q = v, which gives cyan. Sector 0 is the starting value
// of r, g and b.
Color32 Hsv(float h, float s, float v) {
    h = std::fmod(h, 1.0f) * 6.0f;
    int i = int(h);
    float f = h - float(i), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float r = v, g = t, b = p;
    switch (i) {
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        case 5: r = v; g = p; b = q; break;
        default: break;
    }
    return {uint8_t(r * 255), uint8_t(g * 255), uint8_t(b * 255), 255};
}

bool Tutorial(const std::string& path) {
    // the first-run tutorial's model: the front of a little house, one voxel deep, so every
    // voxel shows from the front: walls (colour 1) with a door and a window (colour 3) under a
    // roof (colour 2).
    Model m(8, 8, 1);
    m.Colour(1, {240, 214, 170, 255});
    m.Colour(2, {214, 86, 70, 255});
    m.Colour(3, {110, 170, 230, 255});
    for (int x = 1; x < 7; ++x)
        for (int y = 0; y < 4; ++y) m.Set(x, y, 0, 1);
    // Door and window replace wall cells, so they have to follow the wall loop.
    m.Set(2, 0, 0, 3); m.Set(2, 1, 0, 3); m.Set(5, 2, 0, 3);
    // Each roof row loses one cell at both ends: y = 4 spans x 0 to 7, one past the walls on each
    // side, and y = 7 only x 3 and 4.
    for (int y = 4; y < 8; ++y) {
        int inset = y - 4;
        for (int x = inset; x < 8 - inset; ++x) m.Set(x, y, 0, 2);
    }
    return m.Save(path);
}

bool Mushroom(const std::string& path) {
    Model m(16, 16, 16);
    m.Colour(1, {245, 235, 215, 255});
    m.Colour(2, {220, 50, 50, 255});
    m.Colour(3, {255, 255, 255, 255});
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y)
            for (int z = 0; z < 16; ++z) {
                // The middle of 16 cells lies between 7 and 8, so measuring from 7.5 keeps the
                // shape symmetrical.
                float dx = x - 7.5f, dz = z - 7.5f;
                float r = std::sqrt(dx * dx + dz * dz);
                if (y < 7 && r < 3.2f) m.Set(x, y, z, 1);
                float cy = y - 7.0f;
                // The factor 2.2 flattens the cap: it reaches about 7.7 cells sideways but only 5
                // rows above y = 7, since 5 * 5 * 2.2 = 55 still fits under 60 and 6 * 6 * 2.2
                // does not.
                if (y >= 7 && r * r + cy * cy * 2.2f < 60.0f) {
                    // Whole-number division makes the spots blocks of up to 3 x 3 x 3 cells. Cell
                    // (4, 10, 7) gives 1 + 2 + 3 = 6, divisible by 3, so it is white.
                    bool spot = ((x / 3 + z / 3 + y / 3) % 3 == 0) && y > 9;
                    m.Set(x, y, z, spot ? 3 : 2);
                }
            }
    return m.Save(path);
}

bool Tree(const std::string& path) {
    Model m(20, 28, 20);
    m.Colour(1, {120, 80, 45, 255});
    m.Colour(2, {70, 160, 70, 255});
    m.Colour(3, {40, 120, 55, 255});
    m.Colour(4, {150, 210, 90, 255});
    for (int y = 0; y < 12; ++y)
        for (int x = 8; x < 12; ++x)
            for (int z = 8; z < 12; ++z) m.Set(x, y, z, 1);
    for (int x = 0; x < 20; ++x)
        for (int y = 10; y < 28; ++y)
            for (int z = 0; z < 20; ++z) {
                float dx = x - 9.5f, dy = y - 18.0f, dz = z - 9.5f;
                float d = dx * dx + dy * dy * 1.3f + dz * dz;
                // The crown is a slightly flattened ball around y = 18. Its dark core (d below 40)
                // lies wholly under the lighter shell, and the crown replaces the trunk's top
                // rows, y = 10 and 11.
                if (d < 90) m.Set(x, y, z, d < 40 ? 3 : ((x + y + z) % 5 == 0 ? 4 : 2));
            }
    return m.Save(path);
}

bool Rocket(const std::string& path) {
    Model m(16, 40, 16);
    m.Colour(1, {235, 235, 240, 255});
    m.Colour(2, {220, 60, 60, 255});
    m.Colour(3, {80, 140, 220, 255});
    m.Colour(4, {255, 180, 40, 255});
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 40; ++y)
            for (int z = 0; z < 16; ++z) {
                float dx = x - 7.5f, dz = z - 7.5f, r = std::sqrt(dx * dx + dz * dz);
                // The nose narrows in a straight line from 5 at y = 28 to 2.5 at y = 34. At y = 39
                // the radius is about 0.42, less than the 0.71 of the innermost cells, so the top
                // row stays empty.
                float radius = y < 28 ? 5.0f : 5.0f * (40 - y) / 12.0f;
                if (y >= 4 && r < radius) {
                    // The blue band covers rows 19 to 21 and only the outer 1.5 cells of the hull.
                    uint8_t c = y > 32 ? 2 : (y > 18 && y < 22 && r > radius - 1.5f ? 3 : 1);
                    m.Set(x, y, z, c);
                }
                // The fins are two crossed plates, each two cells thick, reaching out to radius 8.
                // Drawn after the hull, they also colour the hull cells they pass through.
                bool fin = (std::abs(dx) < 1 || std::abs(dz) < 1) && r < 8 && y >= 4 && y < 12;
                if (fin) m.Set(x, y, z, 2);
                // The flame widens downwards, from radius 3 at y = 3 to 4.5 at y = 0.
                if (y < 4 && r < 3.0f - y * 0.5f + 1.5f) m.Set(x, y, z, 4);
            }
    return m.Save(path);
}

bool Heart(const std::string& path) {
    Model m(24, 22, 8);
    m.Colour(1, {230, 50, 90, 255});
    m.Colour(2, {255, 140, 170, 255});
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 22; ++y)
            for (int z = 0; z < 8; ++z) {
                float fx = (x - 11.5f) / 10.0f, fy = (y - 9.0f) / 10.0f, fz = (z - 3.5f) / 4.5f;
                float a = fx * fx + fy * fy + fz * fz * 0.6f - 1;
                // This is the well-known implicit heart curve, thickened along z. Above y = 9 the
                // second term is subtracted and swells the two lobes; below it fy is negative, so
                // the term adds and pinches the shape to a point.
                if (a * a * a - fx * fx * fy * fy * fy < 0) m.Set(x, y, z, (x + y) % 7 == 0 ? 2 : 1);
            }
    return m.Save(path);
}

bool Planet(const std::string& path) {
    // a solid ball (its inside is hidden) with a ring
    Model m(40, 32, 40);
    m.Colour(1, {70, 120, 210, 255});
    m.Colour(2, {90, 180, 90, 255});
    m.Colour(3, {240, 200, 120, 255});
    m.Colour(4, {250, 250, 250, 255});
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 32; ++y)
            for (int z = 0; z < 40; ++z) {
                float dx = x - 19.5f, dy = y - 15.5f, dz = z - 19.5f;
                float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                if (d < 12) {
                    bool land = std::sin(x * 0.5f) * std::cos(z * 0.4f) + std::sin(y * 0.6f) > 0.6f;
                    // The white poles are tested first, so they cover land and sea alike.
                    m.Set(x, y, z, std::abs(dy) > 10 ? 4 : (land ? 2 : 1));
                }
                float rr = std::sqrt(dx * dx + dz * dz);
                // With y centred on 15.5 this limit keeps two rows, 15 and 16. The ring starts at
                // 15, three cells clear of the ball.
                if (std::abs(dy) < 0.6f && rr > 15 && rr < 19.5f) m.Set(x, y, z, 3);
            }
    return m.Save(path);
}

bool Castle(const std::string& path) {
    Model m(48, 32, 48);
    m.Colour(1, {180, 180, 175, 255});
    m.Colour(2, {140, 140, 135, 255});
    m.Colour(3, {110, 80, 60, 255});
    m.Colour(4, {60, 120, 200, 255});
    m.Colour(5, {90, 160, 80, 255});
    for (int x = 0; x < 48; ++x)
        for (int z = 0; z < 48; ++z) m.Set(x, 0, z, 5);
    auto tower = [&](int cx, int cz) {
        for (int y = 1; y < 26; ++y)
            for (int x = cx - 4; x <= cx + 4; ++x)
                for (int z = cz - 4; z <= cz + 4; ++z) {
                    float d = std::hypot(float(x - cx), float(z - cz));
                    // The limit 4.2 rounds the tower: offset (4, 1) at 4.12 is kept, (3, 3) at
                    // 4.24 is not. Only the row y = 1 is filled across as a floor; above it the
                    // tower is a hollow tube with two-row stripes.
                    if (d <= 4.2f && (d > 3.0f || y == 1)) m.Set(x, y, z, y > 22 ? 4 : ((y / 2) % 2 ? 1 : 2));
                }
    };
    tower(6, 6); tower(41, 6); tower(6, 41); tower(41, 41);
    // Four walls, three cells thick, run from tower centre to tower centre. They come after the
    // towers and so replace tower cells where they cross.
    for (int y = 1; y < 16; ++y)
        for (int i = 6; i <= 41; ++i)
            for (int t = -1; t <= 1; ++t) {
                // Leaving out the odd columns of the top row makes the battlements.
                bool crenel = y == 15 && i % 2;
                if (crenel) continue;
                uint8_t c = (y + i) % 4 == 0 ? 2 : 1;
                m.Set(i, y, 6 + t, c); m.Set(i, y, 41 + t, c); m.Set(6 + t, y, i, c); m.Set(41 + t, y, i, c);
            }
    // The gate only recolours the outer face, z = 5, of a wall that fills z 5 to 7, so it must
    // follow the walls.
    for (int y = 1; y < 8; ++y)
        for (int x = 21; x <= 26; ++x) m.Set(x, y, 5, 3);
    return m.Save(path);
}

bool Sponge(const std::string& path) {
    VoxWriter w = VoxWriter::FromGrid(VoxShapes::MengerSponge(3));
    Palette32 p{};
    // The hue wraps every 8 entries, so filling the whole palette gives eight colours whichever
    // bytes the sponge uses.
    for (int i = 0; i < 256; ++i) p[size_t(i)] = Hsv(float(i) / 8.0f, 0.45f, 0.95f);
    w.SetPalette(p);
    return w.Save(path);
}

bool Terrain(const std::string& path) {
    Model m(64, 24, 64);
    Color32 bands[] = {{60, 110, 200, 255}, {230, 215, 150, 255}, {110, 190, 80, 255}, {80, 150, 60, 255},
                       {120, 110, 100, 255}, {250, 250, 255, 255}};
    for (int i = 0; i < 6; ++i) m.Colour(uint8_t(i + 1), bands[i]);
    for (int x = 0; x < 64; ++x)
        for (int z = 0; z < 64; ++z) {
            // The height stays between 1 and 19, as the waves add at most 5 + 4 either way around
            // 10.
            float h = 6 + 5 * std::sin(x * 0.15f) * std::cos(z * 0.12f) + 4 * std::sin((x + z) * 0.07f) + 4;
            int top = std::max(1, std::min(23, int(h)));
            // Columns lower than 4 are filled up to that level with water. With top = 2, rows 0
            // and 1 are sand and rows 2 and 3 are water; above that the colour follows the height.
            for (int y = 0; y < std::max(top, 4); ++y) {
                uint8_t c = y < 4 && y >= top ? 1 : (y < 5 ? 2 : y < 9 ? 3 : y < 13 ? 4 : y < 17 ? 5 : 6);
                m.Set(x, y, z, c);
            }
        }
    return m.Save(path);
}

bool RainbowTower(const std::string& path) {
    Model m(12, 60, 12);
    for (int i = 1; i <= 30; ++i) m.Colour(uint8_t(i), Hsv(float(i) / 30.0f, 0.7f, 0.95f));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 12; ++x)
            for (int z = 0; z < 12; ++z) {
                float a = std::atan2(z - 5.5f, x - 5.5f) + y * 0.12f;
                float r = std::hypot(x - 5.5f, z - 5.5f);
                // Doubling the angle leaves two opposite strands, which the 0.12 radians per row
                // twist a little over one turn across the height. Each colour lasts two rows: y =
                // 59 gives 1 + 29 = 30, the last one defined.
                if (r < 5.5f && std::cos(a * 2) > -0.2f) m.Set(x, y, z, uint8_t(1 + y / 2));
            }
    return m.Save(path);
}

bool ManyColours(const std::string& path) {
    // more colours than the number texture holds: numbers above 63 cannot be shown
    Model m(9, 8, 9);
    for (int i = 1; i <= 72; ++i) m.Colour(uint8_t(i), Hsv(float(i) / 72.0f, 0.6f, 0.9f));
    int k = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x)
            for (int z = 0; z < 9; ++z)
                if (x == 0 || z == 0 || y == 7) m.Set(x, y, z, uint8_t(1 + (k++ % 72)));
    return m.Save(path);
}

bool Donut(const std::string& path) {
    Model m(40, 14, 40);
    m.Colour(1, {215, 160, 95, 255});
    m.Colour(2, {245, 120, 170, 255});
    m.Colour(3, {255, 255, 255, 255});
    m.Colour(4, {110, 200, 240, 255});
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 14; ++y)
            for (int z = 0; z < 40; ++z) {
                float dx = x - 19.5f, dz = z - 19.5f, dy = y - 6.5f;
                // q is the distance from the circle of radius 12.5 at the tube's middle. A tube of
                // radius 6 leaves a hole of radius 6.5.
                float q = std::hypot(dx, dz) - 12.5f;
                if (q * q + dy * dy < 36) {
                    uint8_t c = dy > 1.5f ? 2 : 1;
                    if (c == 2 && (x * 7 + z * 13) % 29 == 0) c = 3;
                    // A cell already turned white fails the c == 2 test, so white wins where both
                    // sprinkle patterns meet.
                    if (c == 2 && (x * 11 + z * 5) % 31 == 0) c = 4;
                    m.Set(x, y, z, c);
                }
            }
    return m.Save(path);
}

bool BigGlobe(const std::string& path) {
    // the largest sample: a hollow shell of about 100 cells across
    Model m(100, 100, 100);
    m.Colour(1, {60, 120, 200, 255});
    m.Colour(2, {100, 180, 90, 255});
    m.Colour(3, {240, 240, 245, 255});
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            for (int z = 0; z < 100; ++z) {
                float dx = x - 49.5f, dy = y - 49.5f, dz = z - 49.5f;
                float d = std::sqrt(dx * dx + dy * dy + dz * dz);
                // The shell is about three cells thick and leaves the outermost layer of the grid
                // empty.
                if (d < 49.5f && d > 46.5f) {
                    bool land = std::sin(x * 0.11f) + std::cos(z * 0.09f) + std::sin(y * 0.13f) > 0.9f;
                    m.Set(x, y, z, std::abs(dy) > 44 ? 3 : (land ? 2 : 1));
                }
            }
    return m.Save(path);
}

// Calls pixel once for each position, row by row. An empty encoding counts as failure and nothing
// is written.
bool Picture(const std::string& path, int w, int h, const std::function<Color32(int, int)>& pixel) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.Set(x, y, pixel(x, y));
    auto png = engine::EncodePNG(img);
    return !png.empty() && engine::WriteAllBytes(path, png);
}

bool Smiley(const std::string& path) {
    return Picture(path, 16, 16, [](int x, int y) -> Color32 {
        float dx = x - 7.5f, dy = y - 7.5f, d = std::hypot(dx, dy);
        if (d > 7.6f) return {0, 0, 0, 0};
        if ((x == 5 || x == 10) && y >= 4 && y <= 6) return {40, 40, 40, 255};
        // The mouth is part of a ring: row 11 runs from x = 4 to 11, and row 10 adds only the
        // corners, x 3 to 5 and 10 to 12.
        if (y >= 10 && y <= 11 && d > 3.5f && d < 5.5f) return {200, 50, 50, 255};
        return {255, 210, 60, 255};
    });
}

bool Flower(const std::string& path) {
    return Picture(path, 32, 32, [](int x, int y) -> Color32 {
        float dx = x - 15.5f, dy = y - 12.0f, d = std::hypot(dx, dy);
        float a = std::atan2(dy, dx);
        if (x >= 15 && x <= 16 && y > 18) return {60, 150, 60, 255};
        if (y > 22 && std::abs(x - 11 - (y - 22)) < 2) return {80, 180, 70, 255};
        if (d < 3.5f) return {250, 200, 50, 255};
        // cos(a * 6) makes six petals, their edge swinging between 4.5 and 9. That is always
        // outside the yellow centre of 3.5.
        if (d < 9.0f * (0.75f + 0.25f * std::cos(a * 6))) return {235, 90, 150, 255};
        return {0, 0, 0, 0};
    });
}

bool Landscape(const std::string& path) {
    return Picture(path, 64, 48, [](int x, int y) -> Color32 {
        float hill = 30 + 6 * std::sin(x * 0.12f) + 3 * std::sin(x * 0.31f);
        if (std::hypot(x - 50.0f, y - 10.0f) < 5) return {255, 220, 80, 255};
        // The nearer, darker green must be tested first, because y > hill holds there too.
        if (y > hill + 6) return {90, 160, 70, 255};
        if (y > hill) return {120, 190, 90, 255};
        return y < 16 ? Color32{150, 200, 245, 255} : Color32{185, 220, 250, 255};
    });
}

struct Maker {
    SampleInfo info;
    bool (*make)(const std::string&);
};

// A new sample needs only a maker and a row here. The sizes and colour counts in the texts are
// typed by hand and have to follow the makers.
const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {
        {{"tutorial", "tutorial.vox", "the front of a little house, 8 x 8 x 1, three colours"}, Tutorial},
        {{"mushroom", "mushroom.vox", "16 x 16 x 16, three colours"}, Mushroom},
        {{"tree", "tree.vox", "20 x 28 x 20, four colours"}, Tree},
        {{"rocket", "rocket.vox", "16 x 40 x 16, four colours"}, Rocket},
        {{"heart", "heart.vox", "24 x 22 x 8, two colours"}, Heart},
        {{"planet", "planet.vox", "a solid ball with a ring, its inside hidden"}, Planet},
        {{"castle", "castle.vox", "48 x 32 x 48, five colours"}, Castle},
        {{"sponge", "sponge.vox", "a level-3 Menger sponge, 27 x 27 x 27, eight colours"}, Sponge},
        {{"terrain", "terrain.vox", "64 x 24 x 64 hills, six colours, a solid inside"}, Terrain},
        {{"rainbow_tower", "rainbow_tower.vox", "12 x 60 x 12, thirty colours"}, RainbowTower},
        {{"many_colours", "many_colours.vox", "72 colours, numbers past 63"}, ManyColours},
        {{"donut", "donut.vox", "40 x 14 x 40, four colours"}, Donut},
        {{"globe", "globe.vox", "a hollow globe, 100 x 100 x 100"}, BigGlobe},
        {{"smiley", "smiley.png", "a 16 x 16 picture"}, Smiley},
        {{"flower", "flower.png", "a 32 x 32 picture"}, Flower},
        {{"landscape", "landscape.png", "a 64 x 48 picture"}, Landscape},
    };
    return makers;
}

}  // namespace

const std::vector<SampleInfo>& SampleList() {
    static const std::vector<SampleInfo> list = [] {
        std::vector<SampleInfo> out;
        for (const auto& m : Makers()) out.push_back(m.info);
        return out;
    }();
    return list;
}

// One failed sample is logged and the rest are still written; the result is false if any failed.
bool WriteSamples(const std::string& dir) {
    if (!engine::CreateDirectory(dir)) return false;
    bool ok = true;
    for (const auto& m : Makers()) {
        std::string path = engine::Paths::Combine(dir, m.info.file);
        if (!m.make(path)) {
            engine::Log::Error("could not write the sample " + path);
            ok = false;
        }
    }
    return ok;
}

std::string SamplesFolder() {
    // A variable that is set but empty counts as not set.
    if (const char* env = std::getenv("KILN_SAMPLES"); env && *env) return env;
    return KILN_BUILD_SAMPLES_DIR;
}

}  // namespace kiln::app
