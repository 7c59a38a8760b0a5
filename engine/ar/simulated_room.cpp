/*
 * Builds a fixed room out of generated textures and seeded random points, then renders it by
 * casting one ray per pixel. The constructor makes the three textures and the feature points once;
 * everything after that is const and only reads them. Draw turns each pixel into a ray from the
 * pose and hands it to Cast, which keeps the nearest hit among room planes, table and legs, takes
 * its colour from the floor, table and wall lookups, and applies the light. Draw then darkens that
 * colour towards the image corners.
 */
#include "engine/ar/simulated_room.h"

#include <algorithm>
#include <cmath>

namespace engine::ar {

namespace {

// A small deterministic generator (the room is the same in every run).
struct Random {
    // The seed must not be zero: shifting and xoring zero gives zero again, so every draw would
    // return the same value.
    uint32_t state;
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float Unit() { return float(Next() & 0xffffff) / float(0xffffff); }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
};

// Clamping comes before the cast because converting a float outside 0..255 to uint8_t is
// undefined.
uint8_t Byte(float v) { return uint8_t(std::clamp(v, 0.0f, 255.0f)); }

Color32 Scale(Color32 c, float k) { return {Byte(float(c.r) * k), Byte(float(c.g) * k), Byte(float(c.b) * k), 255}; }

void Put(Image& img, int x, int y, Color32 c) {
    uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
}

// Texture lookup with wrap-around, (u, v) in texture widths.
Color32 Sample(const Image& img, float u, float v) {
    // The remainder of a negative number is negative in C++, hence the correction below. With
    // width 256, u = -0.1 gives floor(-25.6) = -26, the remainder stays -26, and adding 256
    // selects column 230.
    int x = int(std::floor(u * float(img.width))) % img.width;
    int y = int(std::floor(v * float(img.height))) % img.height;
    if (x < 0) x += img.width;
    if (y < 0) y += img.height;
    return img.At(x, y);
}

// Floor planks: boards 1/8 of the texture wide, each its own tone, with grain lines and seams.
Image MakePlanks() {
    Image img(256, 256);
    Random r(7);
    float tone[8], shift[8];
    for (int i = 0; i < 8; ++i) {
        tone[i] = r.Range(0.82f, 1.08f);
        shift[i] = r.Range(0, 256);
    }
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int board = x / 32;
            const float along = float(y) + shift[board];
            const float grain = 0.06f * std::sin(along * 0.21f + float(x) * 0.9f) + 0.04f * std::sin(along * 0.05f + float(x));
            float k = tone[board] * (1.0f + grain) * (0.97f + 0.06f * r.Unit());
            if (x % 32 == 0 || x % 32 == 31) k *= 0.6f;                                   // seam between boards
            // The shift staggers the board ends, so they don't line up across the floor. A board
            // shifted by 100 has its end at rows 156 and 157, where `along` reaches 256 and 257.
            if (int(along) % 256 == 0 || int(along) % 256 == 1) k *= 0.7f;                 // board end
            Put(img, x, y, Scale({196, 148, 98, 255}, k));
        }
    return img;
}

// Table top wood: stripes across x, bent by a sine of y that moves them by up to 6 radians, about
// 17 pixels either way.
Image MakeGrain() {
    Image img(128, 128);
    Random r(11);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float ring = std::sin((float(x) * 0.35f + 6.0f * std::sin(float(y) * 0.07f)));
            const float k = 0.9f + 0.08f * ring + 0.05f * r.Unit();
            Put(img, x, y, Scale({128, 84, 52, 255}, k));
        }
    return img;
}

Image MakePaint() {
    Image img(64, 64);
    Random r(19);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) Put(img, x, y, Scale({226, 232, 222, 255}, 0.96f + 0.05f * r.Unit()));
    return img;
}

// Distance along the ray into an axis-aligned box, if it is hit in front of the origin.
std::optional<float> BoxHit(const Ray& ray, const Vector3& lo, const Vector3& hi) {
    std::optional<float> t = Bounds::FromMinMax(lo, hi).IntersectRay(ray);
    if (t && *t > 1e-4f) return t;
    return std::nullopt;
}

}  // namespace

SimulatedRoom::SimulatedRoom() : planks_(MakePlanks()), grain_(MakeGrain()), paint_(MakePaint()) {
    Random r(23);
    TrackableId id = 1000;
    for (int i = 0; i < 48; ++i)  // on the table top
        points_.push_back({id++, {kTableCenterX + r.Range(-kTableHalfX, kTableHalfX) * 0.95f, kTableHeight,
                                  kTableCenterZ + r.Range(-kTableHalfZ, kTableHalfZ) * 0.95f}});
    for (int i = 0; i < 80; ++i) {  // on the floor, not under the table
        Vector3 p{r.Range(-2.2f, 2.2f), 0, r.Range(0.2f, 3.2f)};
        // A rejected spot is not drawn again and uses up no id, so ids stay consecutive from 1000
        // while the list can hold fewer than 48 + 80 + 40 = 168 points.
        if (std::fabs(p.x - kTableCenterX) < kTableHalfX && std::fabs(p.z - kTableCenterZ) < kTableHalfZ) continue;
        points_.push_back({id++, p});
    }
    for (int i = 0; i < 40; ++i)  // on the front wall
        points_.push_back({id++, {r.Range(-2.3f, 2.3f), r.Range(0.2f, 2.3f), kFrontWall}});
}

// One texture covers 1.6 m across x and 3.2 m along z, so each of the eight boards is 0.2 m wide
// and runs along z.
Color32 SimulatedRoom::FloorColour(float x, float z) const { return Sample(planks_, x / 1.6f, z / 3.2f); }

Color32 SimulatedRoom::TableColour(float x, float z) const { return Sample(grain_, x / 0.5f, z / 0.9f); }

// `v` is the height above the floor in metres and `u` the position along the wall: world x for the
// front and back walls, world z for the side walls.
Color32 SimulatedRoom::WallColour(float u, float v, bool frontWall) const {
    if (v < 0.1f) return {236, 236, 230, 255};  // skirting board
    if (frontWall) {
        // A framed picture: a frame, a sky and a hill.
        const float px = u - 0.0f, py = v - 1.5f;
        if (std::fabs(px) < 0.55f && std::fabs(py) < 0.38f) {
            if (std::fabs(px) > 0.5f || std::fabs(py) > 0.33f) return {70, 52, 40, 255};
            // Height of the hill's edge relative to the picture's middle: -0.02 at the centre,
            // falling to about -0.20 at px = 0.5.
            const float hill = -0.12f + 0.1f * std::cos(px * 5.0f);
            return py < hill ? Color32{96, 160, 90, 255} : Color32{150, 196, 236, 255};
        }
    }
    return Sample(paint_, u / 0.6f, v / 0.6f);
}

// The room planes are tested without checking their extents. That works for an origin inside the
// room, because the nearest plane ahead is then the one the ray really meets. From (0, 1.4, -0.7)
// along (0, -0.5, 1) the floor gives t = 2.8 and the front wall 4.2, so the floor stays. A
// direction component of zero skips its pair of planes and avoids a division by zero.
std::optional<SimulatedRoom::Surface> SimulatedRoom::Cast(const Ray& ray) const {
    const Vector3 o = ray.origin, d = ray.direction;
    float best = 1e9f;
    Color32 colour;
    Vector3 normal;
    auto consider = [&](float t, Color32 c, Vector3 n) {
        if (t > 1e-4f && t < best) {
            best = t;
            colour = c;
            normal = n;
        }
    };
    // Floor, ceiling and walls (the inside of the room box).
    if (d.y < 0) {
        const float t = -o.y / d.y;
        const Vector3 p = o + d * t;
        consider(t, FloorColour(p.x, p.z), {0, 1, 0});
    } else if (d.y > 0) {
        consider((kCeiling - o.y) / d.y, {246, 246, 244, 255}, {0, -1, 0});
    }
    if (d.z > 0) {
        const float t = (kFrontWall - o.z) / d.z;
        const Vector3 p = o + d * t;
        consider(t, WallColour(p.x, p.y, true), {0, 0, -1});
    } else if (d.z < 0) {
        const float t = (kBackWall - o.z) / d.z;
        const Vector3 p = o + d * t;
        consider(t, WallColour(p.x, p.y, false), {0, 0, 1});
    }
    if (d.x > 0) {
        const float t = (kHalfWidth - o.x) / d.x;
        const Vector3 p = o + d * t;
        consider(t, Scale(WallColour(p.z, p.y, false), 0.97f), {-1, 0, 0});
    } else if (d.x < 0) {
        const float t = (-kHalfWidth - o.x) / d.x;
        const Vector3 p = o + d * t;
        consider(t, Scale(WallColour(p.z, p.y, false), 0.97f), {1, 0, 0});
    }
    // The table: its top and four legs.
    const Vector3 lo{kTableCenterX - kTableHalfX, kTableHeight - kTableThickness, kTableCenterZ - kTableHalfZ};
    const Vector3 hi{kTableCenterX + kTableHalfX, kTableHeight, kTableCenterZ + kTableHalfZ};
    if (auto t = BoxHit(ray, lo, hi)) {
        const Vector3 p = o + d * *t;
        // The hit point carries rounding error, so the top is recognised with a millimetre of
        // tolerance. The slab's other faces share one colour and one normal.
        const bool top = p.y > kTableHeight - 1e-3f;
        consider(*t, top ? TableColour(p.x, p.z) : Color32{104, 66, 40, 255}, top ? Vector3{0, 1, 0} : Vector3{0, 0, -1});
    }
    // Legs are 4 cm square and set in 3 cm from each edge, which is why the far side subtracts
    // 0.07. They end at the slab's underside, 0.70 m up.
    const float legX[2] = {lo.x + 0.03f, hi.x - 0.07f}, legZ[2] = {lo.z + 0.03f, hi.z - 0.07f};
    for (float lx : legX)
        for (float lz : legZ)
            if (auto t = BoxHit(ray, {lx, 0, lz}, {lx + 0.04f, lo.y, lz + 0.04f})) consider(*t, {96, 60, 36, 255}, {0, 0, -1});
    if (best >= 1e9f) return std::nullopt;
    // Light from a window above and to the left, and a little falloff with distance.
    const Vector3 light = Vector3{-0.4f, 0.8f, -0.3f}.normalized();
    // Surfaces turned away from the light keep 0.72 of their colour, as the ceiling does; the
    // floor gets about 0.96. Nothing casts a shadow.
    const float lambert = 0.72f + 0.28f * std::max(0.0f, Vector3::Dot(normal, light));
    const float falloff = 1.0f / (1.0f + 0.05f * best);
    return Surface{best, Scale(colour, lambert * (0.9f + 0.1f * falloff))};
}

void SimulatedRoom::Draw(const Pose& pose, float fovDegrees, int width, int height, Image& out) const {
    if (out.width != width || out.height != height) out = Image(width, height, {0, 0, 0, 255});
    const float tanHalf = std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
    const float aspect = float(width) / float(height);
    for (int j = 0; j < height; ++j) {
        const float ny = 1.0f - 2.0f * (float(j) + 0.5f) / float(height);  // row 0 is the top
        for (int i = 0; i < width; ++i) {
            const float nx = 2.0f * (float(i) + 0.5f) / float(width) - 1.0f;
            // The camera looks along its local +z with y up. The field of view is vertical, so
            // only x is widened by the aspect ratio.
            const Vector3 dir = pose.rotation * Vector3{nx * tanHalf * aspect, ny * tanHalf, 1.0f};
            const auto s = Cast(Ray(pose.position, dir));
            const float vignette = 1.0f - 0.18f * (nx * nx + ny * ny) * 0.5f;
            Put(out, i, j, s ? Scale(s->colour, vignette) : Color32{20, 20, 20, 255});
        }
    }
}

}  // namespace engine::ar
