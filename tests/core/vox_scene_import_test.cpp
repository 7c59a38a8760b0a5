// Files in the newer layout (scene graph, layers, several models) flattened into the one model
// the game reads: placement by transforms and rotations, hidden parts, overdraw, frames, the
// size limit and damaged scene graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "core/mv_importer.h"
#include "core/vox_scene_importer.h"
#include "core/vox_scene_reader.h"
#include "core/vox_scene_writer.h"
#include "core/vox_writer.h"

namespace kiln {
namespace {

using Bytes = VoxWriter::Bytes;
using Frame = VoxSceneWriter::Frame;
// A voxel in the file's axes (x, y, z with z up) and its colour byte.
using FileVoxel = std::tuple<int, int, int, int>;

struct Imported {
    bool ok = false;
    std::string error;
    VoxImportResult result;
};

Imported Import(const Bytes& file, VoxImportOptions options = {}) {
    Imported r;
    r.ok = VoxSceneImporter::ImportBytes(file, options, r.result, r.error);
    return r;
}

// The result's voxels back in the file's axes: game (x, y, z) is file (x, z, y).
std::set<FileVoxel> Voxels(const VoxelGrid& g) {
    std::set<FileVoxel> out;
    for (int x = 0; x < g.sizeX(); ++x)
        for (int y = 0; y < g.sizeY(); ++y)
            for (int z = 0; z < g.sizeZ(); ++z)
                if (g(x, y, z)) out.insert({x, z, y, g(x, y, z)});
    return out;
}

// Moves a set of voxels so its lowest corner is 0, 0, 0.
std::set<FileVoxel> FromZero(const std::set<FileVoxel>& in) {
    int lx = 1 << 30, ly = 1 << 30, lz = 1 << 30;
    for (auto [x, y, z, c] : in) lx = std::min(lx, x), ly = std::min(ly, y), lz = std::min(lz, z);
    std::set<FileVoxel> out;
    for (auto [x, y, z, c] : in) out.insert({x - lx, y - ly, z - lz, c});
    return out;
}

// One shape of `model` under the root transform with `frame`.
Bytes OneShape(std::array<int32_t, 3> size, std::vector<VoxSceneWriter::Record> voxels, Frame frame) {
    VoxSceneWriter w;
    w.AddModel(size, std::move(voxels));
    w.Transform(0, 1, frame);
    w.Shape(1, 0);
    return w.ToBytes();
}

TEST(VoxSceneImport, OneShapeUnderATransformBecomesTheGamesModel) {
    Bytes file = OneShape({3, 2, 5}, {{0, 0, 1, 7}, {2, 1, 1, 9}, {1, 1, 4, 3}}, {{10, -20, 30}});
    EXPECT_TRUE(VoxSceneReader::UsesSceneLayout(file));
    Imported r = Import(file);
    ASSERT_TRUE(r.ok) << r.error;
    // Tight around the voxels, from 0: x 0..2, y 0..1, z 1..4 becomes 0..3.
    const VoxelGrid& g = r.result.grid;
    EXPECT_EQ(g.sizeX(), 3);
    EXPECT_EQ(g.sizeY(), 4);  // the file's z is the game's height
    EXPECT_EQ(g.sizeZ(), 2);
    EXPECT_EQ(Voxels(g), (std::set<FileVoxel>{{0, 0, 0, 7}, {2, 1, 0, 9}, {1, 1, 3, 3}}));
    EXPECT_EQ(r.result.instances, 1);

    // What the importer writes is what the game's own reader accepts, with the default palette
    // when the file had none.
    EXPECT_FALSE(r.result.palette);
    Bytes out = VoxWriter::FromGrid(g).ToBytes();
    auto main = MVImporter::LoadVOXFromData(out);
    ASSERT_TRUE(main);
    EXPECT_EQ(*main->voxelChunk.voxels, g);
    EXPECT_EQ((*main->palatte)[6], MVMainChunk::DefaultPalatte()[6]);
    EXPECT_FALSE(VoxSceneReader::UsesSceneLayout(out));

    // The game's reader refuses the scene file itself.
    EXPECT_FALSE(MVImporter::LoadVOXFromData(file));
}

TEST(VoxSceneImport, ThePaletteComesAlong) {
    VoxSceneWriter w;
    w.AddModel({1, 1, 1}, {{0, 0, 0, 2}});
    w.Transform(0, 1);
    w.Shape(1, 0);
    std::array<engine::Color32, 256> pal{};
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = {uint8_t(i), uint8_t(255 - i), 7, 255};
    w.SetPalette(pal);
    Imported r = Import(w.ToBytes());
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(r.result.palette);
    EXPECT_EQ(r.result.palette->at(1).r, 1);
    EXPECT_EQ(r.result.palette->at(1).g, 254);
}

TEST(VoxSceneImport, GroupsAddTranslationsAndTurnTheirChildren) {
    // root T0 (turned by `root`) -> G1 -> { T2 (0,0,0) -> S3 [colour 1],
    //     T4 (5,0,0) -> G5 -> { T6 (0,2,0) -> S7 [2], T8 (0,0,3) -> S9 [3] } }
    auto scene = [](uint8_t root) {
        VoxSceneWriter w;
        for (uint8_t c : {1, 2, 3}) w.AddModel({1, 1, 1}, {{0, 0, 0, c}});
        w.Transform(0, 1, Frame{{0, 0, 0}, root});
        w.Group(1, {2, 4});
        w.Transform(2, 3);
        w.Shape(3, 0);
        w.Transform(4, 5, Frame{{5, 0, 0}});
        w.Group(5, {6, 8});
        w.Transform(6, 7, Frame{{0, 2, 0}});
        w.Shape(7, 1);
        w.Transform(8, 9, Frame{{0, 0, 3}});
        w.Shape(9, 2);
        return w.ToBytes();
    };
    Imported r = Import(scene(VoxRotation::kIdentityByte));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{0, 0, 0, 1}, {5, 2, 0, 2}, {5, 0, 3, 3}}));
    EXPECT_EQ(r.result.instances, 3);

    // Turning the root by a quarter about z (rows (0 -1 0), (1 0 0), (0 0 1): x becomes y)
    // carries the children's places along: (5,2,0) -> (-2,5,0), (5,0,3) -> (0,5,3); then all
    // move to start at 0.
    r = Import(scene(17));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{2, 0, 0, 1}, {0, 5, 0, 2}, {2, 5, 3, 3}}));
}

// The matrix of a packed rotation byte, decoded here straight from the format's bit layout.
using Matrix = std::array<std::array<int, 3>, 3>;
std::optional<Matrix> Decode(int b) {
    const int c0 = b & 3, c1 = (b >> 2) & 3;
    if (c0 == 3 || c1 == 3 || c0 == c1) return std::nullopt;
    const int cols[3] = {c0, c1, 3 - c0 - c1};
    Matrix m{};
    for (int row = 0; row < 3; ++row) m[size_t(row)][size_t(cols[row])] = (b >> (4 + row)) & 1 ? -1 : 1;
    return m;
}
int Det(const Matrix& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// An asymmetric shape in a 4 x 3 x 2 box: a corner with three arms of different colours and
// the far corner.
const std::array<int32_t, 3> kShapeSize = {4, 3, 2};
const std::vector<VoxSceneWriter::Record> kShape = {{0, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}, {3, 2, 1, 5}};
const std::array<int32_t, 3> kShapeAt = {7, 8, 9};
// The whole box, every cell its own colour: a model full enough to be drawn from its cells
// rather than record by record.
const std::vector<VoxSceneWriter::Record> kFullBox = [] {
    std::vector<VoxSceneWriter::Record> r;
    for (uint8_t z = 0; z < 2; ++z)
        for (uint8_t y = 0; y < 3; ++y)
            for (uint8_t x = 0; x < 4; ++x) r.push_back({x, y, z, uint8_t(1 + r.size())});
    return r;
}();

// The rule: a voxel's centre, taken relative to the centre of its model's box, turns by the
// matrix about that centre; the box centre sits at the translation, or half a voxel beyond it
// on an axis where the turned box is odd (the translation names the middle voxel there).
std::set<FileVoxel> ByTheMatrixRule(const Matrix& m, const std::vector<VoxSceneWriter::Record>& shape = kShape) {
    double turnedSize[3];
    for (int i = 0; i < 3; ++i) {
        turnedSize[i] = 0;
        for (int j = 0; j < 3; ++j) turnedSize[i] += std::abs(m[size_t(i)][size_t(j)]) * kShapeSize[size_t(j)];
    }
    std::set<FileVoxel> out;
    for (const auto& r : shape) {
        double p[3], w[3];
        for (int j = 0; j < 3; ++j) p[j] = r[size_t(j)] + 0.5 - kShapeSize[size_t(j)] / 2.0;
        for (int i = 0; i < 3; ++i) {
            double q = 0;
            for (int j = 0; j < 3; ++j) q += m[size_t(i)][size_t(j)] * p[j];
            const double centre = kShapeAt[size_t(i)] + (int(turnedSize[i]) % 2 ? 0.5 : 0.0);
            w[i] = std::floor(centre + q);
        }
        out.insert({int(w[0]), int(w[1]), int(w[2]), r[3]});
    }
    return out;
}

// The shape turned by `rotation` at kShapeAt, and a one-voxel marker at (30, 30, 30) so the
// shape's absolute place shows after the move to 0.
Bytes TurnedShape(uint8_t rotation, const std::vector<VoxSceneWriter::Record>& shape = kShape) {
    VoxSceneWriter w;
    w.AddModel(kShapeSize, shape);
    w.AddModel({1, 1, 1}, {{0, 0, 0, 9}});
    w.Transform(0, 1);
    w.Group(1, {2, 4});
    w.Transform(2, 3, Frame{kShapeAt, rotation});
    w.Shape(3, 0);
    w.Transform(4, 5, Frame{{30, 30, 30}});
    w.Shape(5, 1);
    return w.ToBytes();
}

std::set<FileVoxel> WithMarker(std::set<FileVoxel> shape) {
    shape.insert({30, 30, 30, 9});
    return FromZero(shape);
}

TEST(VoxSceneImport, EveryRotationPlacesTheShapeByTheMatrixRule) {
    // Worked by hand: the box turned, its lowest corner at the translation minus half the turned
    // box (rounded down), each voxel counted from the box's far side on a negated axis.
    const std::map<int, std::set<FileVoxel>> byHand = {
        // identity: corner (7,8,9) - (2,1,1)
        {4, {{5, 7, 8, 1}, {6, 7, 8, 2}, {5, 8, 8, 3}, {5, 7, 9, 4}, {8, 9, 9, 5}}},
        // a quarter about z, x' = -y, y' = x: box 3 x 4 x 2, corner (6,6,8)
        {17, {{8, 6, 8, 1}, {8, 7, 8, 2}, {7, 6, 8, 3}, {8, 6, 9, 4}, {6, 9, 9, 5}}},
        // a half about x, y' = -y, z' = -z: box 4 x 3 x 2, corner (5,7,8)
        {100, {{5, 9, 9, 1}, {6, 9, 9, 2}, {5, 8, 9, 3}, {5, 9, 8, 4}, {8, 7, 8, 5}}},
        // the format's own example, rows (0 1 0), (0 0 -1), (-1 0 0): box 3 x 2 x 4, corner (6,7,7)
        {105, {{6, 8, 10, 1}, {6, 8, 9, 2}, {7, 8, 10, 3}, {6, 7, 10, 4}, {8, 7, 7, 5}}},
    };
    std::set<Matrix> rotations;
    size_t handChecked = 0;
    for (int b = 0; b < 128; ++b) {
        auto m = Decode(b);
        if (!m || Det(*m) != 1) continue;
        rotations.insert(*m);
        SCOPED_TRACE("rotation byte " + std::to_string(b));
        Imported r = Import(TurnedShape(uint8_t(b)));
        ASSERT_TRUE(r.ok) << r.error;
        const std::set<FileVoxel> expected = ByTheMatrixRule(*m);
        EXPECT_EQ(Voxels(r.result.grid), WithMarker(expected));
        Imported full = Import(TurnedShape(uint8_t(b), kFullBox));
        ASSERT_TRUE(full.ok) << full.error;
        EXPECT_EQ(Voxels(full.result.grid), WithMarker(ByTheMatrixRule(*m, kFullBox)));
        if (auto it = byHand.find(b); it != byHand.end()) {
            EXPECT_EQ(expected, it->second);
            ++handChecked;
        }
    }
    EXPECT_EQ(rotations.size(), 24u);
    EXPECT_EQ(handChecked, byHand.size());
    // Bit 7 is not part of the rotation.
    Imported high = Import(TurnedShape(uint8_t(17 | 128)));
    ASSERT_TRUE(high.ok) << high.error;
    EXPECT_EQ(Voxels(high.result.grid), WithMarker(ByTheMatrixRule(*Decode(17))));
}

TEST(VoxSceneImport, MirrorsAndRotationsComposeDownTheTree) {
    // A mirror in x (byte 4 | 16 = 20) is taken too; and a rotation above another multiplies with it:
    // two quarters about z under each other make a half about z (byte 4 | 16 | 32 = 52).
    Imported mirrored = Import(TurnedShape(20));
    ASSERT_TRUE(mirrored.ok) << mirrored.error;
    EXPECT_EQ(Voxels(mirrored.result.grid), WithMarker(ByTheMatrixRule(*Decode(20))));

    VoxSceneWriter w;
    w.AddModel(kShapeSize, kShape);
    w.AddModel({1, 1, 1}, {{0, 0, 0, 9}});
    w.Transform(0, 1);
    w.Group(1, {2, 4});
    w.Transform(2, 6, Frame{{0, 0, 0}, 17});
    w.Group(6, {7});
    w.Transform(7, 3, Frame{kShapeAt, 17});  // turned again, and its place turned by the parent
    w.Shape(3, 0);
    w.Transform(4, 5, Frame{{30, 30, 30}});
    w.Shape(5, 1);
    Imported r = Import(w.ToBytes());
    ASSERT_TRUE(r.ok) << r.error;
    // The same as the half turn at the translation turned a quarter: (7,8,9) -> (-8,7,9).
    std::set<FileVoxel> expected;
    for (auto [x, y, z, c] : ByTheMatrixRule(*Decode(52))) expected.insert({x - 7 - 8, y - 8 + 7, z, c});
    EXPECT_EQ(Voxels(r.result.grid), WithMarker(expected));
}

TEST(VoxSceneImport, HiddenLayersAndHiddenNodesAreLeftOut) {
    // Seven one-voxel shapes, colour k at x = 2k. Layer 0 "front" shows, layer 1 "back" is
    // hidden; colour 2 is on the hidden layer, 3 under a hidden transform, 4 a hidden shape,
    // 5 in a hidden group, 6 on a layer the file does not describe (shown), 7 plain.
    VoxSceneWriter w;
    for (uint8_t c = 1; c <= 7; ++c) w.AddModel({1, 1, 1}, {{0, 0, 0, c}});
    w.Layer(0, "front");
    w.Layer(1, "back", /*hidden=*/true);
    w.Transform(0, 1);
    w.Group(1, {10, 20, 30, 40, 50, 60, 70});
    auto place = [](int c) { return Frame{{2 * c, 0, 0}}; };
    w.Transform(10, 11, place(1), 0);
    w.Shape(11, 0);
    w.Transform(20, 21, place(2), 1);
    w.Shape(21, 1);
    w.Transform(30, 31, place(3), 0, /*hidden=*/true);
    w.Shape(31, 2);
    w.Transform(40, 41, place(4), 0);
    w.Shape(41, 3, /*hidden=*/true);
    w.Transform(50, 51, place(5), 0);
    w.Group(51, {52}, /*hidden=*/true);
    w.Transform(52, 53);
    w.Shape(53, 4);
    w.Transform(60, 61, place(6), 7);
    w.Shape(61, 5);
    w.Transform(70, 71, place(7));
    w.Shape(71, 6);
    const Bytes file = w.ToBytes();

    Imported r = Import(file);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{0, 0, 0, 1}, {10, 0, 0, 6}, {12, 0, 0, 7}}));

    // One layer on its own, by name or number; a hidden one too when it is asked for by name.
    r = Import(file, {.layer = "front"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{0, 0, 0, 1}}));
    r = Import(file, {.layer = "back"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{0, 0, 0, 2}}));
    r = Import(file, {.layer = "0"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{0, 0, 0, 1}}));
    r = Import(file, {.layer = "side"});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the file has no layer named side (its layers: front, back)");
}

TEST(VoxSceneImport, NothingVisibleIsRefused) {
    VoxSceneWriter w;
    w.AddModel({2, 2, 2}, {{1, 1, 1, 4}});
    w.AddModel({2, 2, 2}, {});
    w.Transform(0, 1);
    w.Group(1, {2, 4});
    w.Transform(2, 3, Frame{}, -1, /*hidden=*/true);
    w.Shape(3, 0);
    w.Transform(4, 5);
    w.Shape(5, 1);  // an empty model
    Imported r = Import(w.ToBytes());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "nothing to import: no visible shape holds a voxel");
}

TEST(VoxSceneImport, SeveralModelsMergeAndLaterInstancesDrawOverEarlierOnes) {
    // A bar of colour 1 (3 x 1 x 1, centre at x = 1) and a dot of colour 2 at the bar's middle;
    // the bar is placed twice (the same model under two shapes), the second one higher up.
    auto scene = [](bool dotFirst) {
        VoxSceneWriter w;
        w.AddModel({3, 1, 1}, {{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}});
        w.AddModel({1, 1, 1}, {{0, 0, 0, 2}});
        w.Transform(0, 1);
        w.Group(1, dotFirst ? std::vector<int32_t>{4, 2, 6} : std::vector<int32_t>{2, 4, 6});
        w.Transform(2, 3, Frame{{1, 0, 0}});
        w.Shape(3, 0);
        w.Transform(4, 5, Frame{{1, 0, 0}});
        w.Shape(5, 1);
        w.Transform(6, 7, Frame{{1, 0, 4}});
        w.Shape(7, 0);
        return w.ToBytes();
    };
    Imported r = Import(scene(false));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{0, 0, 0, 1}, {1, 0, 0, 2}, {2, 0, 0, 1}, {0, 0, 4, 1},
                                                          {1, 0, 4, 1}, {2, 0, 4, 1}}));
    EXPECT_EQ(r.result.instances, 3);
    EXPECT_EQ(r.result.voxelsPlaced, 7);
    r = Import(scene(true));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.result.grid(1, 0, 0), 1) << "the bar drawn after the dot covers it";
}

TEST(VoxSceneImport, AResultAbove256IsRefusedWithItsSize) {
    auto twoDots = [](int32_t apart) {
        VoxSceneWriter w;
        w.AddModel({1, 1, 1}, {{0, 0, 0, 1}});
        w.Transform(0, 1);
        w.Group(1, {2, 4});
        w.Transform(2, 3, Frame{{-100, 5, 5}});
        w.Shape(3, 0);
        w.Transform(4, 5, Frame{{-100 + apart, 5, 5}});
        w.Shape(5, 0);
        return w.ToBytes();
    };
    Imported fits = Import(twoDots(255));
    ASSERT_TRUE(fits.ok) << fits.error;
    EXPECT_EQ(fits.result.grid.sizeX(), 256);
    Imported r = Import(twoDots(256));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "the imported model would be 257 x 1 x 1 voxels (x, y, z as the editor shows them): "
                       "the game takes at most 256 on each axis");
}

TEST(VoxSceneImport, FramesPickTheirKeys) {
    // The transform moves from x 0 (frame 0) to x 10 (frame 5); the shape shows model 0 up to
    // frame 2 and model 1 from then on. A marker at x 20 keeps the places visible.
    VoxSceneWriter w;
    w.AddModel({1, 1, 1}, {{0, 0, 0, 1}});
    w.AddModel({1, 1, 1}, {{0, 0, 0, 2}});
    w.AddModel({1, 1, 1}, {{0, 0, 0, 9}});
    w.Transform(0, 1);
    w.Group(1, {2, 4});
    w.Transform(2, 3, std::vector<Frame>{{{0, 0, 0}, 4, 0}, {{10, 0, 0}, 4, 5}});
    w.Shape(3, std::vector<VoxSceneWriter::ShapeModel>{{0, 0}, {1, 2}});
    w.Transform(4, 5, Frame{{20, 0, 0}});
    w.Shape(5, 2);
    const Bytes file = w.ToBytes();
    const std::map<int, std::set<FileVoxel>> expected = {
        {0, {{0, 0, 0, 1}, {20, 0, 0, 9}}},
        {3, {{0, 0, 0, 2}, {20, 0, 0, 9}}},
        {7, {{0, 0, 0, 2}, {10, 0, 0, 9}}},  // at x 10 and 20: moved to 0 and 10
    };
    for (const auto& [frame, voxels] : expected) {
        Imported r = Import(file, {.frame = frame});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Voxels(r.result.grid), voxels) << "frame " << frame;
    }

    // Without a scene graph several models are the frames themselves.
    VoxSceneWriter plain;
    plain.AddModel({2, 1, 1}, {{1, 0, 0, 5}});
    plain.AddModel({1, 1, 1}, {{0, 0, 0, 6}});
    Imported f0 = Import(plain.ToBytes(150)), f1 = Import(plain.ToBytes(150), {.frame = 1});
    ASSERT_TRUE(f0.ok && f1.ok);
    EXPECT_EQ(Voxels(f0.result.grid), (std::set<FileVoxel>{{0, 0, 0, 5}}));
    EXPECT_EQ(Voxels(f1.result.grid), (std::set<FileVoxel>{{0, 0, 0, 6}}));
    Imported f2 = Import(plain.ToBytes(150), {.frame = 2});
    EXPECT_FALSE(f2.ok);
    EXPECT_NE(f2.error.find("frames 0 to 1"), std::string::npos) << f2.error;
}

TEST(VoxSceneImport, OtherChunksArePassedOverWithANote) {
    VoxSceneWriter w;
    w.AddModel({1, 1, 1}, {{0, 0, 0, 1}});
    w.Transform(0, 1);
    w.Shape(1, 0);
    Bytes matl;
    VoxWriter::AppendInt(matl, 1);
    VoxSceneWriter::AppendDict(matl, {{"_type", "_metal"}, {"_rough", "0.1"}});
    w.AddChunk(VoxWriter::Chunk("MATL", matl));
    Bytes robj;
    VoxSceneWriter::AppendDict(robj, {{"_type", "_bloom"}});
    w.AddChunk(VoxWriter::Chunk("rOBJ", robj));
    w.AddChunk(VoxWriter::Chunk("IMAP", Bytes(256, 1)));
    w.AddChunk(VoxWriter::Chunk("wXYZ", Bytes{1, 2, 3}));
    Imported r = Import(w.ToBytes());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(Voxels(r.result.grid), (std::set<FileVoxel>{{0, 0, 0, 1}}));
    EXPECT_EQ(r.result.notes, (std::vector<std::string>{
                                  "left out what the game does not show: render settings, the palette's display "
                                  "order, 1 material",
                                  "skipped the unknown chunk wXYZ (3 bytes)"}));
}

// A file with the given scene chunks after one 1 x 1 x 1 model.
Bytes WithNodes(std::initializer_list<Bytes> chunks) {
    Bytes children = VoxWriter::Chunk("SIZE", VoxWriter::SizeContent(1, 1, 1));
    const std::array<uint8_t, 4> one = {0, 0, 0, 1};
    Bytes xyzi = VoxWriter::Chunk("XYZI", VoxWriter::XyziContent(std::span(&one, 1)));
    children.insert(children.end(), xyzi.begin(), xyzi.end());
    for (const Bytes& c : chunks) children.insert(children.end(), c.begin(), c.end());
    return VoxWriter::File(children, 200);
}
Bytes Chunk(const char* id, const Bytes& content) { return VoxWriter::Chunk(id, content); }
Bytes Ints(std::initializer_list<int32_t> v) {
    Bytes b;
    for (int32_t i : v) VoxWriter::AppendInt(b, i);
    return b;
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Bytes Transform(int32_t id, int32_t child, VoxDict frame = {}) {
    Bytes c = Cat({Ints({id}), Ints({0}), Ints({child, -1, -1, 1})});
    VoxSceneWriter::AppendDict(c, frame);
    return Chunk("nTRN", c);
}
Bytes Group(int32_t id, std::initializer_list<int32_t> children) {
    Bytes c = Cat({Ints({id, 0, int32_t(children.size())})});
    for (int32_t k : children) VoxWriter::AppendInt(c, k);
    return Chunk("nGRP", c);
}
Bytes Shape(int32_t id, int32_t model) { return Chunk("nSHP", Ints({id, 0, 1, model, 0})); }

TEST(VoxSceneImport, DamagedSceneGraphsAreRefusedWithAReason) {
    // A transform whose attribute dictionary claims a 1000-byte key in a chunk far shorter.
    Bytes longKey = Chunk("nTRN", Cat({Ints({0, 1, 1000}), Bytes(6, 'x')}));
    // A dictionary that claims a million entries.
    Bytes manyEntries = Chunk("nTRN", Ints({0, 1000000, 1, -1, -1, 1, 0}));
    // A shape whose model dictionary is cut off.
    Bytes cutShape = Chunk("nSHP", Ints({1, 0, 1, 0, 2}));
    struct Case {
        const char* what;
        Bytes file;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"a key past the chunk", WithNodes({longKey, Shape(1, 0)}),
         "damaged scene graph: chunk nTRN (node 0): a dictionary's sizes run past the end of the chunk (a key of "
         "1000 bytes, 6 left)"},
        {"too many entries", WithNodes({manyEntries, Shape(1, 0)}),
         "damaged scene graph: chunk nTRN (node 0): a dictionary's sizes run past the end of the chunk (1000000 "
         "entries, 20 bytes left)"},
        {"a shape cut short", WithNodes({Transform(0, 1), cutShape}),
         "damaged scene graph: chunk nSHP (node 1): a dictionary's sizes run past the end of the chunk (2 entries, 0 "
         "bytes left)"},
        {"a child that is not there", WithNodes({Transform(0, 1), Group(1, {2, 9}), Transform(2, 3), Shape(3, 0)}),
         "damaged scene graph: group node 1 points to node 9, which the file does not hold"},
        {"a transform pointing nowhere", WithNodes({Transform(0, 5)}),
         "damaged scene graph: transform node 0 points to node 5, which the file does not hold"},
        {"a cycle", WithNodes({Transform(0, 1), Group(1, {2}), Transform(2, 1)}),
         "damaged scene graph: a cycle: node 2 leads back to node 1"},
        {"a node its own child", WithNodes({Transform(0, 0)}), "damaged scene graph: a cycle: node 0 leads back to node 0"},
        {"a model that is not there", WithNodes({Transform(0, 1), Shape(1, 3)}),
         "damaged scene graph: shape node 1 uses model 3, the file holds 1 models"},
        {"no root", WithNodes({Transform(4, 1), Shape(1, 0)}), "damaged scene graph: there is no root node (id 0)"},
        {"two nodes, one id", WithNodes({Transform(0, 1), Shape(1, 0), Shape(1, 0)}),
         "damaged scene graph: two nodes have the id 1"},
        {"a rotation that is none", WithNodes({Transform(0, 1, {{"_r", "3"}}), Shape(1, 0)}),
         "damaged scene graph: chunk nTRN (node 0): rotation \"3\" is not a packed axis rotation"},
        {"a translation of two numbers", WithNodes({Transform(0, 1, {{"_t", "1 2"}}), Shape(1, 0)}),
         "damaged scene graph: chunk nTRN (node 0): translation \"1 2\" is not three whole numbers"},
        {"a negative child count", WithNodes({Transform(0, 1), Chunk("nGRP", Ints({1, 0, -2}))}),
         "damaged scene graph: chunk nGRP (node 1): the child count is negative (-2)"},
    };
    for (const Case& c : cases) {
        Imported r = Import(c.file);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.error, c.error) << c.what;
    }
}

TEST(VoxSceneImport, EveryCutOfAFileIsRefusedWithoutACrash) {
    const Bytes file = TurnedShape(105);
    ASSERT_TRUE(Import(file).ok);
    for (size_t n = 0; n < file.size(); ++n) {
        Imported r = Import(Bytes(file.begin(), file.begin() + ptrdiff_t(n)));
        EXPECT_FALSE(r.ok) << n;
        EXPECT_FALSE(r.error.empty()) << n;
    }
    // A chunk whose declared size runs past its parent, and a graph that shares nodes so much
    // that walking it would never end in reasonable time.
    Bytes tooLong = file;
    tooLong[20 + 4] = 0xFF;  // the first child's content size
    Imported r = Import(tooLong);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("runs past the end of the file"), std::string::npos) << r.error;

    // Groups 1, 3, 5, ... each hold two transforms to the next group: 2^40 paths.
    Bytes nodes = Transform(0, 1);
    for (int32_t k = 0; k < 40; ++k) {
        const int32_t g = 1 + 3 * k, t1 = g + 1, t2 = g + 2, next = g + 3;
        nodes = Cat({nodes, Group(g, {t1, t2}), Transform(t1, next), Transform(t2, next)});
    }
    nodes = Cat({nodes, Shape(1 + 3 * 40, 0)});
    r = Import(WithNodes({nodes}));
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("shares its nodes so much"), std::string::npos) << r.error;
}

TEST(VoxSceneImport, TellsTheNewerLayoutFromTheOlderOne) {
    EXPECT_TRUE(VoxSceneReader::UsesSceneLayout(TurnedShape(4)));
    VoxSceneWriter plain;
    plain.AddModel({2, 1, 1}, {{1, 0, 0, 5}});
    plain.AddModel({1, 1, 1}, {{0, 0, 0, 6}});
    EXPECT_FALSE(VoxSceneReader::UsesSceneLayout(plain.ToBytes()));
    EXPECT_EQ(VoxSceneReader::ModelCount(plain.ToBytes()), 2);
    VoxSceneWriter layered;
    layered.AddModel({1, 1, 1}, {{0, 0, 0, 6}});
    layered.Layer(0, "only");
    EXPECT_TRUE(VoxSceneReader::UsesSceneLayout(layered.ToBytes()));
    EXPECT_FALSE(VoxSceneReader::UsesSceneLayout(Bytes{'V', 'O', 'X'}));
}

}  // namespace
}  // namespace kiln
