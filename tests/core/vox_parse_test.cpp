// Reading .vox bytes and files: the accepted subset, the axes, the palette, and every way a
// file can be refused.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "core/mv_importer.h"
#include "core/vox_writer.h"
#include "engine/core/log.h"

namespace kiln {
namespace {

using Bytes = VoxWriter::Bytes;
using Record = std::array<uint8_t, 4>;

// Joins the blocks in order and adds no header or size of its own, so tests can also use it to
// build malformed files.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The arguments are in the file's axis order, with the vertical size last.
Bytes Size(int a, int b, int c) { return VoxWriter::Chunk("SIZE", VoxWriter::SizeContent(a, b, c)); }
// Each record is x, y, z and colour byte, in the file's axes. No range check happens here, which
// lets tests place voxels outside the model.
Bytes Xyzi(std::vector<Record> r) { return VoxWriter::Chunk("XYZI", VoxWriter::XyziContent(r)); }

class VoxParse : public ::testing::Test {
protected:
    // The log is shared by all tests in the process, so an error left by an earlier one could
    // otherwise satisfy a check here.
    void SetUp() override { engine::Log::Clear(); }
    static std::shared_ptr<MVMainChunk> Parse(const Bytes& b) { return MVImporter::LoadVOXFromData(b); }
    static bool Logged(const std::string& text) { return engine::Log::Contains(text); }
    // Searches from the newest line back and skips other levels, so later warnings don't hide the
    // error. Gives an empty string when no error was logged.
    static std::string LastError() {
        for (auto it = engine::Log::Lines().rbegin(); it != engine::Log::Lines().rend(); ++it)
            if (it->level == engine::LogLevel::Error) return it->text;
        return "";
    }
};

TEST_F(VoxParse, FileAxesBecomeGameAxes) {
    // SIZE a, b, c = 4, 5, 6: sizeX 4, sizeZ 5, sizeY (vertical) 6. File record (x, y, z) lands
    // in game cell (x, z, y).
    Bytes file = VoxWriter::File(Cat({Size(4, 5, 6), Xyzi({{1, 2, 3, 9}, {3, 4, 5, 1}})}), 150);
    // The three sizes differ, so any mix-up of axes shows in the checks below.
    auto main = Parse(file);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->sizeX, 4);
    EXPECT_EQ(main->sizeY, 6);
    EXPECT_EQ(main->sizeZ, 5);
    const VoxelGrid& g = *main->voxelChunk.voxels;
    EXPECT_EQ(g.sizeX(), 4);
    EXPECT_EQ(g.sizeY(), 6);
    EXPECT_EQ(g.sizeZ(), 5);
    EXPECT_EQ(main->voxelChunk.sizeY(), 6);
    // File record (1, 2, 3) swaps its last two coordinates and becomes (1, 3, 2). The other
    // record, (3, 4, 5), is the far corner, the last cell on every axis.
    EXPECT_EQ(g(1, 3, 2), 9);
    EXPECT_EQ(g(3, 5, 4), 1);
    // Counting the filled cells catches strays that the two lookups above would miss.
    int filled = 0;
    for (uint8_t c : g.cells()) filled += c != 0;
    EXPECT_EQ(filled, 2);
    // The version is kept as its four file bytes, lowest first.
    EXPECT_EQ(main->version, (std::array<uint8_t, 4>{150, 0, 0, 0}));
    EXPECT_FALSE(main->alphaMaskChunk);
    EXPECT_FALSE(main->voxelChunk.facesGenerated);
}

TEST_F(VoxParse, WriterRoundTripsAGridInGameAxes) {
    // The writer takes game axes, so y may reach 6 here while z stops at 1. Unequal sizes make a
    // swapped axis fail.
    VoxWriter w(3, 7, 2);
    w.Set(0, 6, 1, 4);
    w.Set(2, 0, 0, 255);
    w.Set(1, 3, 1, 1);
    auto main = Parse(w.ToBytes());
    ASSERT_TRUE(main);
    EXPECT_EQ(*main->voxelChunk.voxels, w.grid());
}

TEST_F(VoxParse, PaletteEntryKIsRecordK) {
    std::array<engine::Color32, 256> pal{};
    // Every record is different: number 10 is (10, 245, 5, 128). A palette shifted by one entry
    // would therefore fail at once.
    for (int i = 0; i < 256; ++i) pal[size_t(i)] = engine::Color32(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 128);
    Bytes file = VoxWriter::File(Cat({Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}),
                                      VoxWriter::Chunk("RGBA", VoxWriter::RgbaContent(pal))}));
    auto main = Parse(file);
    ASSERT_TRUE(main);
    for (int i = 0; i < 256; ++i) {
        // Channels are held as fractions of 255, so a byte of 128 reads as 128 / 255.
        const engine::Color& c = (*main->palatte)[size_t(i)];
        ASSERT_FLOAT_EQ(c.r, i / 255.0f);
        ASSERT_FLOAT_EQ(c.g, (255 - i) / 255.0f);
        ASSERT_FLOAT_EQ(c.b, (i / 2) / 255.0f);
        ASSERT_FLOAT_EQ(c.a, 128 / 255.0f);
    }
    // File byte 1 is colour index 0 and shows the first record.
    EXPECT_EQ((*main->voxelChunk.voxels)(0, 0, 0), 1);
}

TEST_F(VoxParse, WithoutRgbaTheDefaultPaletteIsCompiledInFromTheTable) {
    auto main = Parse(VoxWriter::File(Cat({Size(1, 1, 1), Xyzi({{0, 0, 0, 1}})})));
    ASSERT_TRUE(main);
    // The table is read from the source tree, so the build has to define KILN_SOURCE_DIR.
    std::ifstream table(std::string(KILN_SOURCE_DIR) + "/assets/formats/vox-default-palette.txt");
    ASSERT_TRUE(table);
    std::string line;
    int rows = 0;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        int k, r, g, b, a;
        ASSERT_TRUE(in >> k >> r >> g >> b >> a) << line;
        // The first column must count up from 0 without gaps. Together with the total of 256
        // below, this proves that every palette entry was compared.
        ASSERT_EQ(k, rows);
        const engine::Color& c = (*main->palatte)[size_t(k)];
        // The float colour is turned back into bytes first, so the comparison is exact.
        EXPECT_EQ(engine::Color32::From(c), engine::Color32(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a))) << k;
        ++rows;
    }
    EXPECT_EQ(rows, 256);
    EXPECT_EQ((*main->palatte)[255], engine::Color(0, 0, 0, 1));
    EXPECT_EQ((*main->palatte)[0], engine::Color(1, 1, 1, 1));
    EXPECT_EQ(*main->palatte, MVMainChunk::DefaultPalatte());
}

TEST_F(VoxParse, PackChildrenAndTrailingBytesAreTolerated) {
    // A PACK chunk, a SIZE chunk with a child chunk inside it, content longer than needed,
    // and bytes after the MAIN chunk: all skipped by their declared sizes.
    Bytes pack = VoxWriter::Chunk("PACK", Bytes{1, 0, 0, 0});
    // The child declares 9 x 9 x 9. If the reader went into children, the model would not keep its
    // size of 2.
    Bytes sizeWithChild = VoxWriter::Chunk("SIZE", VoxWriter::SizeContent(2, 2, 2), Size(9, 9, 9));
    // The count says one record, so the eight filler bytes must be left alone. Read as records
    // they would give coordinates of 238, far outside the model.
    Bytes longContent = Cat({VoxWriter::XyziContent(std::vector<Record>{{1, 1, 1, 5}}), Bytes(8, 0xEE)});
    Bytes xyzi = VoxWriter::Chunk("XYZI", longContent);
    // The last three bytes lie beyond the size MAIN declares for its children.
    Bytes file = Cat({VoxWriter::File(Cat({pack, sizeWithChild, xyzi})), Bytes{1, 2, 3}});
    auto main = Parse(file);
    ASSERT_TRUE(main) << LastError();
    EXPECT_EQ(main->sizeX, 2);
    EXPECT_EQ((*main->voxelChunk.voxels)(1, 1, 1), 5);
}

TEST_F(VoxParse, FaceGridsMarkVisibleFacesWhenAsked) {
    // Two voxels side by side along x.
    VoxWriter w(2, 1, 1);
    w.Set(0, 0, 0, 3);
    w.Set(1, 0, 0, 4);
    // Face grids are built only on request; the parse without this argument leaves facesGenerated
    // false.
    auto main = MVImporter::LoadVOXFromData(w.ToBytes(), /*generateFaces=*/true);
    ASSERT_TRUE(main);
    const MVVoxelChunk& ch = main->voxelChunk;
    ASSERT_TRUE(ch.facesGenerated);
    // A face grid holds the voxel's colour where that face is open and 0 where it is covered.
    EXPECT_EQ(ch.Faces(MVFaceDir::XPos)(0, 0, 0), 0);  // covered by its neighbour
    EXPECT_EQ(ch.Faces(MVFaceDir::XPos)(1, 0, 0), 4);
    EXPECT_EQ(ch.Faces(MVFaceDir::XNeg)(0, 0, 0), 3);
    EXPECT_EQ(ch.Faces(MVFaceDir::XNeg)(1, 0, 0), 0);
    // The model is one cell thick in y and z, so nothing covers these four sides of either voxel.
    for (MVFaceDir d : {MVFaceDir::YPos, MVFaceDir::YNeg, MVFaceDir::ZPos, MVFaceDir::ZNeg}) {
        EXPECT_EQ(ch.Faces(d)(0, 0, 0), 3);
        EXPECT_EQ(ch.Faces(d)(1, 0, 0), 4);
    }
}

TEST_F(VoxParse, ALaterModelReplacesAnEarlierOneAndEveryRecordIsStillChecked) {
    // Two models in a row: the second one is the model, and the first one's voxels are gone.
    auto main = Parse(VoxWriter::File(Cat({Size(2, 2, 2), Xyzi({{1, 1, 1, 4}}), Size(3, 4, 5), Xyzi({{2, 3, 4, 7}}),
                                           Xyzi({{0, 0, 0, 8}})})));
    ASSERT_TRUE(main) << LastError();
    // The second SIZE of 3, 4, 5 is in force, giving a vertical size of 5 and a depth of 4.
    EXPECT_EQ(main->sizeX, 3);
    EXPECT_EQ(main->sizeY, 5);
    EXPECT_EQ(main->sizeZ, 4);
    const VoxelGrid& g = *main->voxelChunk.voxels;
    EXPECT_EQ(g(2, 4, 3), 7);
    // The third XYZI chunk follows the same SIZE as the second, so its voxel joins the earlier one
    // instead of replacing it.
    EXPECT_EQ(g(0, 0, 0), 8);
    EXPECT_EQ(g(1, 1, 1), 0);
    // A record outside the first model's size damages the file although a larger model follows.
    engine::Log::Clear();
    // On a side of 2 the highest coordinate is 1. The record would fit the 3 x 3 x 3 model that
    // follows, so it has to be checked against the size in force when it was read.
    EXPECT_EQ(Parse(VoxWriter::File(Cat({Size(2, 2, 2), Xyzi({{2, 0, 0, 4}}), Size(3, 3, 3)}))), nullptr);
    EXPECT_NE(LastError().find("voxel (2, 0, 0) lies outside the model size 2 x 2 x 2"), std::string::npos);
}

TEST_F(VoxParse, ManyLargeModelsCostTheirBytesNotAGridEach) {
    // 50 000 SIZE chunks of the largest model: 1.2 MB of file. Building and
    // clearing a 16 MB grid for each would take tens of seconds.
    Bytes chunks;
    // A SIZE chunk is 24 bytes, a 12-byte header and three 4-byte sizes, so 50 000 of them make
    // the 1.2 MB.
    const Bytes one = Size(256, 256, 256);
    for (int i = 0; i < 50000; ++i) chunks.insert(chunks.end(), one.begin(), one.end());
    // A voxel in the far corner shows that the full grid is still built for the model that counts.
    const Bytes last = Xyzi({{255, 255, 255, 9}});
    chunks.insert(chunks.end(), last.begin(), last.end());
    const Bytes file = VoxWriter::File(chunks);
    // The clock starts after the file is assembled, so only parsing is measured.
    auto start = std::chrono::steady_clock::now();
    auto main = Parse(file);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(main) << LastError();
    EXPECT_EQ((*main->voxelChunk.voxels)(255, 255, 255), 9);
    EXPECT_LT(seconds, 2.0);
}

TEST_F(VoxParse, AFileDeclaringMoreModelsThanItCanHoldIsRefused) {
    const Bytes model = Cat({Size(2, 2, 2), Xyzi({{0, 0, 0, 1}})});
    // Two declared and two present is the accepted limit; the counts below go beyond it.
    EXPECT_TRUE(Parse(VoxWriter::File(Cat({VoxWriter::Chunk("PACK", Bytes{2, 0, 0, 0}), model, model}))));
    // Counts are stored lowest byte first: 3 is one too many, the second is 100000, and the third
    // has only the top bit set, which is negative as a signed number.
    for (Bytes count : {Bytes{3, 0, 0, 0}, Bytes{0xA0, 0x86, 0x01, 0}, Bytes{0, 0, 0, 0x80}}) {
        engine::Log::Clear();
        EXPECT_EQ(Parse(VoxWriter::File(Cat({VoxWriter::Chunk("PACK", count), model, model}))), nullptr);
        EXPECT_NE(LastError().find("chunk PACK declares"), std::string::npos) << LastError();
    }
}

// The name only labels a failing case. The message is searched for inside the logged error, so a
// fragment is enough.
struct BadFile {
    const char* name;
    Bytes bytes;
    const char* message;  // exact text, or a fragment of it
};

TEST_F(VoxParse, DamagedForeignAndOversizedFilesLoadNothing) {
    // The patches below rely on this layout: magic and version fill bytes 0 to 7, the MAIN header
    // 8 to 19, the SIZE chunk 20 to 43, and XYZI starts at 44. In every chunk header the id is
    // followed by the content size and then the children size, four bytes each.
    const Bytes good = VoxWriter::File(Cat({Size(2, 2, 2), Xyzi({{0, 0, 0, 1}})}));
    Bytes hugeMain = good;
    hugeMain[16] = 0xFF;  // children size far beyond the file
    hugeMain[17] = 0xFF;
    Bytes negativeMain = good;
    // Byte 19 is the highest byte of MAIN's children size, so setting its top bit makes the number
    // negative.
    negativeMain[19] = 0x80;
    // Only two of the three sizes are present, 8 bytes where 12 are needed.
    Bytes shortSize = VoxWriter::File(VoxWriter::Chunk("SIZE", Bytes{2, 0, 0, 0, 2, 0, 0, 0}));
    // The count claims 9 records, but the content holds a single one.
    Bytes xyziTooMany = VoxWriter::File(Cat({Size(2, 2, 2), VoxWriter::Chunk("XYZI", Bytes{9, 0, 0, 0, 0, 0, 0, 1})}));
    Bytes xyziNegative = VoxWriter::File(Cat({Size(2, 2, 2), VoxWriter::Chunk("XYZI", Bytes{0, 0, 0, 0x80})}));
    Bytes chunkOverrun = VoxWriter::File(Cat({Size(2, 2, 2), Xyzi({{0, 0, 0, 1}})}));
    // Byte 48 is the low byte of the XYZI content size, which grows from 8 to 16 while the file
    // stays as long as it was.
    chunkOverrun[20 + 24 + 4] += 8;  // the XYZI content size now reaches past MAIN's end
    Bytes negativeChunk = good;
    // Byte 31 is the highest byte of that size, so the top bit makes it negative.
    negativeChunk[20 + 11] = 0x80;  // the SIZE chunk's children size
    // 1020 bytes hold 255 colours, one short of the 256 a palette needs.
    Bytes shortRgba = VoxWriter::File(Cat({Size(1, 1, 1), VoxWriter::Chunk("RGBA", Bytes(1020, 7))}));
    // MAIN counts these six bytes among its children, so MAIN itself is consistent and only the
    // 12-byte inner header is cut.
    Bytes cutHeader = VoxWriter::File(Cat({Size(1, 1, 1), Bytes{'X', 'Y', 'Z', 'I', 4, 0}}));

    // Sizes and coordinates in the messages are in the file's order, not the game's. The binary
    // chunk id is written as two joined literals because "\x02ab" would be read as one long hex
    // escape.
    const std::vector<BadFile> cases = {
        {"empty", {}, "Invalid VOX file, magic number mismatch"},
        {"three bytes", {'V', 'O', 'X'}, "Invalid VOX file, magic number mismatch"},
        {"no blank in magic", Bytes{'V', 'O', 'X', 'X', 150, 0, 0, 0}, "Invalid VOX file, magic number mismatch"},
        {"a PNG", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
         "Invalid VOX file, magic number mismatch"},
        {"magic only", {'V', 'O', 'X', ' '}, "[MVImport] Truncated file"},
        {"no MAIN chunk", Bytes{'V', 'O', 'X', ' ', 150, 0, 0, 0}, "[MVImport] Invalid MainChunk ID, main chunk expected"},
        {"other first chunk", Cat({Bytes{'V', 'O', 'X', ' ', 150, 0, 0, 0}, Size(1, 1, 1)}),
         "[MVImport] Invalid MainChunk ID, main chunk expected"},
        {"MAIN header cut", Bytes{'V', 'O', 'X', ' ', 150, 0, 0, 0, 'M', 'A', 'I', 'N', 0, 0}, "[MVImport] Truncated file"},
        {"scene graph chunk", VoxWriter::File(Cat({Size(1, 1, 1), Xyzi({{0, 0, 0, 1}}), VoxWriter::Chunk("nTRN", Bytes(8, 0))})),
         "[MVImport] Chunk ID not recognized, got nTRN"},
        {"material chunk", VoxWriter::File(Cat({Size(1, 1, 1), VoxWriter::Chunk("MATL", Bytes(4, 0))})),
         "[MVImport] Chunk ID not recognized, got MATL"},
        {"binary chunk id", VoxWriter::File(VoxWriter::Chunk(std::string_view("\x01\x02" "ab", 4), {})),
         "[MVImport] Chunk ID not recognized, got \\x01\\x02ab"},
        {"MAIN overruns the file", hugeMain, "[MVImport] Truncated file: the MAIN chunk declares"},
        {"negative MAIN children", negativeMain, "negative children size"},
        {"chunk overruns MAIN", chunkOverrun, "[MVImport] Truncated file: chunk XYZI runs past"},
        {"negative chunk size", negativeChunk, "chunk SIZE has a negative size"},
        {"chunk header cut", cutHeader, "a chunk header is cut short"},
        {"short SIZE", shortSize, "chunk SIZE is too short"},
        {"XYZI count beyond its content", xyziTooMany, "chunk XYZI declares 9 voxels"},
        {"negative XYZI count", xyziNegative, "chunk XYZI declares -"},
        {"short RGBA", shortRgba, "chunk RGBA is too short"},
        {"XYZI before SIZE", VoxWriter::File(Xyzi({{0, 0, 0, 1}})), "chunk XYZI comes before any SIZE chunk"},
        {"no SIZE", VoxWriter::File(VoxWriter::Chunk("PACK", Bytes{1, 0, 0, 0})), "no SIZE chunk"},
        {"empty MAIN", VoxWriter::File({}), "no SIZE chunk"},
        {"size 257 on x", VoxWriter::File(Size(257, 1, 1)), "Unsupported model size 257 x 1 x 1"},
        {"size 257 on the file's y", VoxWriter::File(Size(1, 257, 1)), "Unsupported model size 1 x 257 x 1"},
        {"size 300 vertical", VoxWriter::File(Size(4, 4, 300)), "Unsupported model size 4 x 4 x 300"},
        {"size 0", VoxWriter::File(Size(0, 4, 4)), "Unsupported model size 0 x 4 x 4"},
        {"negative size", VoxWriter::File(Size(4, -2, 4)), "Unsupported model size 4 x -2 x 4"},
        {"record past x", VoxWriter::File(Cat({Size(2, 3, 4), Xyzi({{0, 0, 0, 1}, {2, 0, 0, 1}})})),
         "[MVImport] Damaged file: voxel (2, 0, 0) lies outside the model size 2 x 3 x 4"},
        {"record past the file's y", VoxWriter::File(Cat({Size(2, 3, 4), Xyzi({{0, 3, 0, 1}})})),
         "voxel (0, 3, 0) lies outside"},
        {"record past the file's z", VoxWriter::File(Cat({Size(2, 3, 4), Xyzi({{0, 0, 4, 1}})})),
         "voxel (0, 0, 4) lies outside"},
    };
    // The log is cleared for each case, so a file refused without an error can't pass on the
    // message of the case before it.
    for (const BadFile& c : cases) {
        engine::Log::Clear();
        EXPECT_EQ(Parse(c.bytes), nullptr) << c.name;
        EXPECT_NE(LastError().find(c.message), std::string::npos) << c.name << ": logged '" << LastError() << "'";
    }
    // The three texts the game's log readers look for are exact lines.
    engine::Log::Clear();
    Parse(cases[0].bytes);
    EXPECT_EQ(LastError(), "Invalid VOX file, magic number mismatch");
    // These are positions in the list above: 0 is the empty file, 5 the missing MAIN chunk, 8 the
    // scene graph chunk. A case inserted before them shifts the numbers.
    Parse(cases[5].bytes);
    EXPECT_EQ(LastError(), "[MVImport] Invalid MainChunk ID, main chunk expected");
    Parse(cases[8].bytes);
    EXPECT_EQ(LastError(), "[MVImport] Chunk ID not recognized, got nTRN");
}

TEST_F(VoxParse, TheLargestSizeIsAccepted) {
    // Coordinates are single bytes, so 255 is the highest a record can name and 256 the largest
    // side it can fill. The file's (255, 0, 255) becomes (255, 255, 0).
    auto main = Parse(VoxWriter::File(Cat({Size(256, 1, 256), Xyzi({{255, 0, 255, 2}})})));
    ASSERT_TRUE(main) << LastError();
    EXPECT_EQ((*main->voxelChunk.voxels)(255, 255, 0), 2);
}

TEST_F(VoxParse, EveryTruncationOfAValidFileIsRefused) {
    // The colours don't matter. The palette is there so that the cuts also fall inside an RGBA
    // chunk.
    std::array<engine::Color32, 256> pal{};
    VoxWriter w(3, 3, 3);
    w.Set(0, 0, 0, 1);
    w.Set(2, 1, 0, 2);
    w.SetPalette(pal);
    const Bytes full = w.ToBytes();
    // The whole file must load, or the refusals below would say nothing about the cuts.
    ASSERT_TRUE(Parse(full));
    // Runs from the empty file to one byte short of the full one. The complete file is left out
    // because it is valid.
    for (size_t n = 0; n < full.size(); ++n) {
        engine::Log::Clear();
        Bytes cut(full.begin(), full.begin() + std::ptrdiff_t(n));
        ASSERT_EQ(Parse(cut), nullptr) << n;
        // A refusal has to be logged as an error, not only returned as null.
        ASSERT_FALSE(LastError().empty()) << n;
    }
}

TEST_F(VoxParse, RandomlyDamagedFilesNeverYieldAnOutOfRangeModel) {
    VoxWriter w(5, 4, 3);
    // The remainders keep y within 0 to 3 and z within 0 to 2, so the undamaged file is valid.
    for (int i = 0; i < 5; ++i) w.Set(i, i % 4, i % 3, uint8_t(i + 1));
    const Bytes good = w.ToBytes();
    // A fixed seed gives the same damage in every run, so a failure can be repeated.
    std::mt19937 rng(11);
    int parsed = 0;
    for (int trial = 0; trial < 5000; ++trial) {
        Bytes b = good;
        // One to four bytes are overwritten. A position can come up twice, and a new value can
        // equal the old one, so some trials change less or nothing.
        int flips = 1 + int(rng() % 4);
        for (int f = 0; f < flips; ++f) b[rng() % b.size()] = uint8_t(rng());
        auto main = Parse(b);
        // A refusal is a correct outcome here; only the models that do load are checked.
        if (!main) continue;
        ++parsed;
        const VoxelGrid& g = *main->voxelChunk.voxels;
        ASSERT_GE(g.sizeX(), 1);
        ASSERT_LE(g.sizeX(), 256);
        ASSERT_LE(g.sizeY(), 256);
        ASSERT_LE(g.sizeZ(), 256);
        // The grid must hold exactly as many cells as the sizes reported with it, since code that
        // walks it by those sizes would otherwise run past its end.
        ASSERT_EQ(g.size(), size_t(main->sizeX) * size_t(main->sizeY) * size_t(main->sizeZ));
    }
    EXPECT_GT(parsed, 0);  // some flips (colour bytes, version) leave a valid file
}

// Adds a directory on disk for the tests that load by path. It is created before each test and
// removed with everything in it afterwards.
class VoxFiles : public VoxParse {
protected:
    void SetUp() override {
        // An overriding SetUp replaces the base one, so it has to be called here for the log to be
        // cleared.
        VoxParse::SetUp();
        // The process id and the test name keep tests that run at the same time out of each
        // other's directory.
        dir = std::filesystem::temp_directory_path() /
              ("kiln_core_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    // Removes the symbolic link itself and not the device it points to.
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = (dir / name).string();
        // The stream is a temporary and closes at the end of this statement, so the bytes are in
        // the file before the path is returned. Empty input still creates an empty file.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(VoxFiles, LoadReadsTheWholeFile) {
    VoxWriter w(2, 2, 2);
    w.Set(1, 0, 1, 6);
    std::string path = (dir / "cube.vox").string();
    ASSERT_TRUE(w.Save(path));
    // Saving must leave no temporary file beside the model.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // The last argument asks for the face grids, as in parsing from bytes.
    auto main = MVImporter::LoadVOX(path, "", true);
    ASSERT_TRUE(main);
    EXPECT_EQ(*main->voxelChunk.voxels, w.grid());
    EXPECT_TRUE(main->voxelChunk.facesGenerated);
}

TEST_F(VoxFiles, FilesThatAreNotRegularOrTooLargeAreRefusedBeforeReading) {
    // A link to an endless device, a FIFO no one writes to, and a sparse file one byte larger
    // than any model file can be: each is refused at once, naming the file.
    std::string zero = (dir / "zero.vox").string();
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    std::string fifo = (dir / "fifo.vox").string();
    // Opening a FIFO for reading normally blocks until someone writes, so a loader that simply
    // opened it would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string sparse = (dir / "sparse.vox").string();
    {
        std::ofstream out(sparse, std::ios::binary);
        out << "VOX ";
    }
    // The limit is four bytes for each of 256 x 256 x 256 voxels plus 1 MiB, 68157440 bytes, and
    // this is one more. Extending with truncate writes no data, so the file takes almost no disk
    // space.
    ASSERT_EQ(::truncate(sparse.c_str(), off_t(uint64_t(4) * 256 * 256 * 256 + (uint64_t(1) << 20) + 1)), 0);
    for (const std::string& path : {zero, fifo, sparse}) {
        engine::Log::Clear();
        auto start = std::chrono::steady_clock::now();
        // The path is part of the expected message, so each refusal must name its own file.
        EXPECT_EQ(MVImporter::LoadVOX(path), nullptr) << path;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << path;
        EXPECT_NE(LastError().find("[MVImport] Cannot read file " + path), std::string::npos) << LastError();
    }
}

TEST_F(VoxFiles, MissingEmptyAndNonFilePathsLoadNothing) {
    EXPECT_EQ(MVImporter::LoadVOX((dir / "absent.vox").string()), nullptr);
    EXPECT_NE(LastError().find("[MVImport] Cannot read file"), std::string::npos);
    EXPECT_NE(LastError().find("absent.vox"), std::string::npos);

    // Without clearing, the error of the absent file would satisfy the same check for the
    // directory.
    engine::Log::Clear();
    EXPECT_EQ(MVImporter::LoadVOX(dir.string()), nullptr);
    EXPECT_NE(LastError().find("[MVImport] Cannot read file"), std::string::npos);

    engine::Log::Clear();
    // An empty file can be read, so it fails at the magic number and not as unreadable.
    EXPECT_EQ(MVImporter::LoadVOX(Write("empty.vox", {})), nullptr);
    EXPECT_EQ(LastError(), "Invalid VOX file, magic number mismatch");

    engine::Log::Clear();
    EXPECT_EQ(MVImporter::LoadVOX(Write("text.vox", Bytes{'h', 'e', 'l', 'l', 'o', '\n'})), nullptr);
    EXPECT_EQ(LastError(), "Invalid VOX file, magic number mismatch");
}

}  // namespace
}  // namespace kiln
