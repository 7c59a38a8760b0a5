// kiln import, and kiln info and kiln play on files in the newer layout of current editors.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include "app/cli.h"
#include "app/vox_import_file.h"
#include "core/mv_importer.h"
#include "core/vox_scene_writer.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace {

using kiln::VoxSceneWriter;
using Frame = VoxSceneWriter::Frame;

// Deleting the folder before creating it means a test starts without files from an earlier call
// under the same name, which the check for an absent out.vox relies on. The process id keeps test
// programs running at the same time apart.
std::string TempDir(const std::string& name) {
    std::string dir = "/tmp/kiln-cli-import-test-" + std::to_string(::getpid()) + "/" + name;
    engine::DeleteDirectory(dir);
    engine::CreateDirectory(dir);
    return dir;
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and so can't stand in a
// function that returns a string. After a failed write the path still comes back, and the failure
// is already recorded.
std::string Write(const std::string& dir, const std::string& name, const VoxSceneWriter::Bytes& bytes) {
    std::string path = engine::Paths::Combine(dir, name);
    EXPECT_TRUE(engine::WriteAllBytes(path, bytes));
    return path;
}

// A tower: a 2 x 2 x 1 base of colour 1 (layer "ground") and a dot of colour 2 on top of it
// (layer "top"), a hidden dot of colour 3 beside it, a material, a camera and an unknown chunk.
VoxSceneWriter::Bytes Tower(bool withPalette) {
    // Models are numbered by the order of the AddModel calls, and the Shape calls below refer to
    // them by that number: 0 is the base, 1 the dot on top, 2 the hidden dot. The third size is
    // the height here, while the game's grid has y up.
    VoxSceneWriter w;
    w.AddModel({2, 2, 1}, {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}});
    w.AddModel({1, 1, 1}, {{0, 0, 0, 2}});
    w.AddModel({1, 1, 1}, {{0, 0, 0, 3}});
    w.Layer(0, "ground");
    w.Layer(1, "top");
    // Node ids form a tree: transform 0 leads to group 1, whose children are the transforms 2, 4
    // and 6, and each of these leads to the shape with the next id. The last argument of the child
    // transforms is the layer, so only node 4 is on "top".
    w.Transform(0, 1);
    w.Group(1, {2, 4, 6});
    w.Transform(2, 3, Frame{{0, 0, 0}}, 0);
    w.Shape(3, 0);
    w.Transform(4, 5, Frame{{0, 0, 1}}, 1);
    w.Shape(5, 1);
    w.Transform(6, 7, Frame{{5, 0, 0}}, 0, /*hidden=*/true);
    w.Shape(7, 2);
    kiln::VoxWriter::Bytes cam;
    kiln::VoxWriter::AppendInt(cam, 0);
    VoxSceneWriter::AppendDict(cam, {{"_mode", "pers"}});
    w.AddChunk(kiln::VoxWriter::Chunk("rCAM", cam));
    w.AddChunk(kiln::VoxWriter::Chunk("ZZZZ", kiln::VoxWriter::Bytes{1}));
    if (withPalette) {
        // Each entry carries its own index in red, so a palette read back shifted by one place
        // would show: entry 1 must have red 1, not 0 or 2.
        std::array<engine::Color32, 256> pal{};
        for (int i = 0; i < 256; ++i) pal[size_t(i)] = {uint8_t(i), 10, 20, 255};
        w.SetPalette(pal);
    }
    return w.ToBytes();
}

// Runs the import, then opens the written file with the game's own loader and with RunInfo, so the
// printed report and the stored voxels are checked separately. The second half imports again over
// the same output path, which is why the model has to be loaded anew there.
TEST(CliImport, WritesTheOneModelTheGameOpens) {
    std::string dir = TempDir("writes");
    std::string in = Write(dir, "tower.vox", Tower(true)), out = engine::Paths::Combine(dir, "out.vox");
    // Only one capture of stdout can be open at a time, so each one is fetched before the next
    // begins.
    testing::internal::CaptureStdout();
    EXPECT_EQ(kiln::app::RunImport({in, out}), 0);
    std::string text = testing::internal::GetCapturedStdout();
    // The base gives 2 x 2 and one layer of height, the dot the second layer. Had the hidden dot
    // counted, its offset of 5 would widen the model, and the next line would read 6 voxels from 3
    // shapes.
    EXPECT_NE(text.find("size: 2 x 2 x 2 (x, y up, z)"), std::string::npos) << text;
    EXPECT_NE(text.find("voxels: 5 from 2 shapes"), std::string::npos) << text;
    EXPECT_NE(text.find("palette: the file's"), std::string::npos) << text;
    EXPECT_NE(text.find("note: left out what the game does not show: cameras"), std::string::npos) << text;
    EXPECT_NE(text.find("note: skipped the unknown chunk ZZZZ (1 bytes)"), std::string::npos) << text;

    auto main = kiln::MVImporter::LoadVOX(out);
    ASSERT_TRUE(main);
    const kiln::VoxelGrid& g = *main->voxelChunk.voxels;
    // Has to hold before the lookup at y = 1 further down.
    ASSERT_EQ(g.sizeY(), 2);
    int base = 0;
    // Sums the comparison over the bottom layer, so 4 means that all of its cells have colour 1.
    for (int x = 0; x < 2; ++x)
        for (int z = 0; z < 2; ++z) base += g(x, 0, z) == 1;
    EXPECT_EQ(base, 4);
    // the dot sits on the base's centre, which for a 2 x 2 base is its corner voxel (1, 1)
    EXPECT_EQ(g(1, 1, 1), 2);
    EXPECT_EQ(engine::Color32::From((*main->palatte)[1]).r, 1);

    testing::internal::CaptureStdout();
    EXPECT_EQ(kiln::app::RunInfo({out}), 0);
    text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("accepted: yes"), std::string::npos) << text;

    // One layer, and without a palette the default one stays.
    std::string bare = Write(dir, "bare.vox", Tower(false));
    testing::internal::CaptureStdout();
    // With only the dot left the bounds shrink to that one voxel. It therefore lands at (0, 0, 0),
    // although its transform put it one layer up.
    EXPECT_EQ(kiln::app::RunImport({bare, out, "--layer", "top"}), 0);
    text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("size: 1 x 1 x 1"), std::string::npos) << text;
    EXPECT_NE(text.find("palette: the default one (the file has none)"), std::string::npos) << text;
    main = kiln::MVImporter::LoadVOX(out);
    ASSERT_TRUE(main);
    EXPECT_EQ((*main->voxelChunk.voxels)(0, 0, 0), 2);
    EXPECT_EQ((*main->palatte)[1], kiln::MVMainChunk::DefaultPalatte()[1]);
}

// Each case pairs arguments with the exit code and part of the message. In this table 1 goes with
// an unusable command line and 2 with an input that can't be imported, including a layer name the
// file doesn't have.
TEST(CliImport, RefusesWithOneLineAndANonZeroExit) {
    std::string dir = TempDir("refuses");
    VoxSceneWriter wide;
    // Only the two end voxels are set, which is enough to make the model 200 wide. The second copy
    // is moved by 57, so both together span 200 + 57 = 257 voxels.
    wide.AddModel({200, 1, 1}, {{0, 0, 0, 1}, {199, 0, 0, 1}});
    wide.Transform(0, 1);
    wide.Group(1, {2, 4});
    wide.Transform(2, 3);
    wide.Shape(3, 0);
    wide.Transform(4, 5, Frame{{57, 0, 0}});
    wide.Shape(5, 0);
    // Transform 0 leads to group 1, and the group names node 0 as its child, so following the
    // nodes would not end.
    VoxSceneWriter cycle;
    cycle.AddModel({1, 1, 1}, {{0, 0, 0, 1}});
    cycle.Transform(0, 1);
    cycle.Group(1, {0});
    struct Case {
        std::vector<std::string> args;
        int rc;
        std::string message;
    };
    const std::string out = engine::Paths::Combine(dir, "out.vox");
    // Building the table also writes the input files, so they exist before the first capture
    // starts. The "t.vox" cases write the same bytes again.
    const std::vector<Case> cases = {
        {{Write(dir, "wide.vox", wide.ToBytes()), out}, 2, "the imported model would be 257 x 1 x 1 voxels"},
        {{Write(dir, "cycle.vox", cycle.ToBytes()), out}, 2, "a cycle: node 1 leads back to node 0"},
        {{engine::Paths::Combine(dir, "missing.vox"), out}, 2, "no such file"},
        {{Write(dir, "t.vox", Tower(false)), out, "--layer", "sky"}, 2, "no layer named sky (its layers: ground, top)"},
        {{Write(dir, "t.vox", Tower(false)), out, "--frame", "-1"}, 1, "--frame needs a whole number"},
        {{Write(dir, "t.vox", Tower(false))}, 1, "import needs IN.vox and OUT.vox"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(kiln::app::RunImport(c.args), c.rc) << c.message;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        // Counting line ends catches a second line, such as a usage text after the error.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // The cases share one output path in a folder emptied at the start, so a single check after
    // the loop covers them together.
    EXPECT_FALSE(engine::Exists(out)) << "nothing is written for a refused file";
}

TEST(CliImport, InfoSaysANewerFileNeedsTheImport) {
    std::string dir = TempDir("info");
    std::string in = Write(dir, "tower.vox", Tower(false));
    testing::internal::CaptureStdout();
    // The same tower that imports with code 0 is refused here with 2, because RunInfo reports on
    // the file as it stands and converts nothing.
    EXPECT_EQ(kiln::app::RunInfo({in}), 2);
    std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("accepted: no ([MVImport] Chunk ID not recognized, got nTRN; the file uses the newer layout "
                        "of current voxel editors"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("kiln import " + in + " OUT.vox converts it)"), std::string::npos) << text;

    // Several models without a scene graph load, but show only the last one.
    VoxSceneWriter frames;
    frames.AddModel({1, 1, 1}, {{0, 0, 0, 1}});
    frames.AddModel({1, 1, 1}, {{0, 0, 0, 2}});
    testing::internal::CaptureStdout();
    // The file is accepted, so the code is 0 and the loss of the first model appears only in the
    // text.
    EXPECT_EQ(kiln::app::RunInfo({Write(dir, "frames.vox", frames.ToBytes(150))}), 0);
    text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("holds 2 models and the game shows only the last"), std::string::npos) << text;
}

// First checks PlayableFile by itself, which returns the path to open, then the play command that
// must take the same way. The conversion goes to "imported" under the data folder with the input's
// file name, and the notice goes to stderr.
TEST(CliImport, PlayOpensANewerFileThroughTheImport) {
    std::string dir = TempDir("play");
    std::string in = Write(dir, "tower.vox", Tower(false));
    std::string data = engine::Paths::Combine(dir, "data");
    std::string error;
    testing::internal::CaptureStderr();
    std::string opened = kiln::app::PlayableFile(in, data, error);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(opened, engine::Paths::Combine(data, "imported", "tower.vox")) << error;
    EXPECT_NE(err.find(in + " uses the newer layout of current voxel editors; imported it as " + opened), std::string::npos) << err;
    auto main = kiln::MVImporter::LoadVOX(opened);
    ASSERT_TRUE(main);
    EXPECT_EQ((*main->voxelChunk.voxels)(1, 1, 1), 2);

    // A file the game reads is opened as it is; a missing one is an error.
    EXPECT_EQ(kiln::app::PlayableFile(opened, data, error), opened);
    // An empty path means failure, and the reason is then in error.
    EXPECT_EQ(kiln::app::PlayableFile(engine::Paths::Combine(dir, "none.vox"), data, error), "");
    EXPECT_NE(error.find("no such file"), std::string::npos);

    // The whole way: kiln play FILE without a display converts it and plays the conversion.
    std::string out = engine::Paths::Combine(dir, "session");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The session folder is new, so the import has to happen again and its notice must appear a
    // second time.
    int rc = kiln::app::RunPlay({"--headless", in, "--out", out});
    std::string text = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 0) << text << err;
    EXPECT_NE(err.find("uses the newer layout"), std::string::npos) << err;
    EXPECT_NE(text.find("imported/tower.vox headlessly"), std::string::npos) << text;
    EXPECT_NE(text.find("finished: yes"), std::string::npos) << text;
}

}  // namespace
