// The progress files' text forms, and how the readers treat malformed lines and damaged files.
#include <gtest/gtest.h>

#include "painting/paint_data_io.h"
#include "progress_test_support.h"

namespace kiln::testing {
namespace {

// Checks both directions against literal text. The all-zero and all-255 voxels cover the two ends
// of a byte, and 3, 12 and 100 show that numbers are written without padding. Comparing with the
// joined ToString() results ties the list format to the one-voxel format, so the two can't drift
// apart.
TEST(ProgressText, PaintedVoxelsAreOneDecimalLinePerVoxelInOrder) {
    std::vector<MVVoxel> voxels = {{3, 0, 12, 5}, {0, 0, 0, 0}, {255, 255, 255, 255}, {10, 100, 9, 99}};
    const std::string text = PaintDataIO::FormatPaintedVoxels(voxels);
    EXPECT_EQ(text, "3,0,12,5\n0,0,0,0\n255,255,255,255\n10,100,9,99\n");
    std::string expected;
    for (MVVoxel v : voxels) expected += v.ToString();
    EXPECT_EQ(text, expected);

    // The name passed here is just the label that starts the log lines; the text is parsed from
    // memory and no file is opened.
    LineFaultLog faults("t.dat");
    EXPECT_EQ(PaintDataIO::ParsePaintedVoxels(text, faults), voxels);
    EXPECT_EQ(faults.skipped(), 0);
    EXPECT_EQ(PaintDataIO::FormatPaintedVoxels({}), "");
}

TEST(ProgressText, SwitchedColoursAndBestCombo) {
    // A std::map iterates by ascending key, so the pairs given as 7, 0, 200 come out as 0, 7, 200.
    std::map<int32_t, int32_t> switched = {{7, 3}, {0, 71}, {200, 80}};
    EXPECT_EQ(PaintDataIO::FormatSwitchColors(switched), "0,71\n7,3\n200,80\n");
    EXPECT_EQ(PaintDataIO::FormatSwitchColors({}), "");
    LineFaultLog faults("t.psc");
    std::vector<SwitchColorEntry> expected = {{0, 71}, {7, 3}, {200, 80}};
    // The parser returns a vector of entries, so this comparison also fixes their order. The calls
    // up to the end of the test share one fault log, whose count is checked once at the end.
    EXPECT_EQ(PaintDataIO::ParseSwitchColors("0,71\n7,3\n200,80\n", faults), expected);

    EXPECT_EQ(PaintDataIO::FormatMaxComboNum(37), "37");
    EXPECT_EQ(PaintDataIO::ParseMaxComboNum("37", faults), 37);
    // Just the first line counts. "rest" is neither parsed nor reported, which is why the skip
    // count below stays at 0.
    EXPECT_EQ(PaintDataIO::ParseMaxComboNum("12\nrest", faults), 12);
    EXPECT_EQ(faults.skipped(), 0);
}

TEST(ProgressText, FieldsParseAsTheGameWritesOrAsAPersonMightEdit) {
    struct Case {
        const char* line;
        std::optional<MVVoxel> voxel;  // nullopt: skipped
    };
    // Wrapping and overflow are different cases. A number that fits 32 bits is reduced to a byte:
    // 257 gives 1, -1 gives 255 and 300 gives 300 - 256 = 44. 99999999999 is above 2147483647, so
    // its line is dropped and nothing is wrapped.
    const Case cases[] = {
        {"1,2,3,4", MVVoxel(1, 2, 3, 4)},
        {"1,2,3,4\r", MVVoxel(1, 2, 3, 4)},          // written on another system
        {" 1, 2 ,3,+4", MVVoxel(1, 2, 3, 4)},        // blanks and a sign
        {"1,2,3,4,extra", MVVoxel(1, 2, 3, 4)},      // only the first four fields count
        {"256,257,-1,300", MVVoxel(0, 1, 255, 44)},  // each modulo 256
        {"1,2,3", std::nullopt},
        {"1,2,3,", std::nullopt},
        {"a,2,3,4", std::nullopt},
        {"1.5,2,3,4", std::nullopt},
        {"1,2,3,99999999999", std::nullopt},  // beyond 32 bits
        {"1;2;3;4", std::nullopt},
        {"+-1,2,3,4", std::nullopt},
        {"--1,2,3,4", std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh log for each case keeps skipped() at 0 or 1 for that line alone.
        LineFaultLog faults("t.dat");
        std::vector<MVVoxel> got = PaintDataIO::ParsePaintedVoxels(c.line, faults);
        if (c.voxel) {
            // ASSERT and not EXPECT, because got[0] on an empty vector would be undefined
            // behaviour.
            ASSERT_EQ(got.size(), 1u) << c.line;
            EXPECT_EQ(got[0], *c.voxel) << c.line;
            EXPECT_EQ(faults.skipped(), 0) << c.line;
        } else {
            EXPECT_TRUE(got.empty()) << c.line;
            EXPECT_EQ(faults.skipped(), 1) << c.line;
        }
    }
}

TEST(ProgressText, SwitchLinesNamingNoColourAreSkipped) {
    engine::Log::Clear();
    LineFaultLog faults("m.psc");
    auto got = PaintDataIO::ParseSwitchColors("3,4\n256,1\n-1,2\n5,-3\n5\nx,1\n6,72\n", faults);
    std::vector<SwitchColorEntry> expected = {{3, 4}, {6, 72}};  // 72 and above is kept (it recolours nothing)
    EXPECT_EQ(got, expected);
    EXPECT_EQ(faults.skipped(), 5);
    EXPECT_TRUE(engine::Log::Contains("m.psc: line 2 skipped"));
    EXPECT_TRUE(engine::Log::Contains("m.psc: line 6 skipped"));
}

TEST(ProgressText, ManySkippedLinesAreListedUpToALimitThenSummed) {
    // Count() below looks through the whole log, so messages of earlier tests have to go first.
    engine::Log::Clear();
    std::string text;
    for (int i = 0; i < 30; ++i) text += "junk\n";
    // A good line after the 30 bad ones shows that reaching the listing limit stops the messages
    // but not the parsing.
    text += "1,1,1,1\n";
    {
        // The inner scope destroys the fault log before the log is examined, so the checks below
        // see whatever it writes up to its end.
        LineFaultLog faults("big.dat");
        EXPECT_EQ(PaintDataIO::ParsePaintedVoxels(text, faults).size(), 1u);
        EXPECT_EQ(faults.skipped(), 30);
    }
    // The first 20 faults are listed and 30 - 20 = 10 are left to the summary. The space after
    // "line" in the searched text keeps the summary, which reads "30 lines", out of this count.
    EXPECT_EQ(engine::Log::Count("big.dat: line "), size_t(LineFaultLog::kMaxLoggedLines));
    EXPECT_TRUE(engine::Log::Contains("big.dat: line 20 skipped"));
    EXPECT_FALSE(engine::Log::Contains("big.dat: line 21 skipped"));
    EXPECT_TRUE(engine::Log::Contains("big.dat: 30 lines skipped in all (10 not listed)"));
}

// ---- files of a model ----

class ProgressFiles : public ProgressTest {};

TEST_F(ProgressFiles, FilesLieInPadNamedAfterTheModel) {
    progress.BeginVisit("/models/cat.vox", false, false, false);
    EXPECT_EQ(progress.ModelName(), "cat");
    EXPECT_EQ(progress.LikeName(), "cat");
    EXPECT_EQ(PaintDataIO::DatPath("cat"), Pad("cat.dat"));
    EXPECT_EQ(PaintDataIO::PscPath("cat"), Pad("cat.psc"));
    EXPECT_EQ(PaintDataIO::NumPath("cat"), Pad("cat.num"));
    // The directory is there although no progress has been saved yet.
    EXPECT_TRUE(engine::DirectoryExists(h.PersistentPath(".pad")));
    // The second argument marks a picture. The file stem still names the progress files, but the
    // liked name keeps its extension.
    progress.BeginVisit("/pictures/flower.png", true, false, false);
    EXPECT_EQ(progress.ModelName(), "flower");
    EXPECT_EQ(progress.LikeName(), "flower.png");
}

TEST_F(ProgressFiles, MalformedLinesOfADatFileAreSkippedAndTheRestLoads) {
    // Colours 1 and 2 have two voxels each and colour 3 has one. The counters checked below start
    // from these numbers and drop by one for each restored voxel.
    MakeModel({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 2}, {3, 0, 0, 2}, {0, 1, 0, 3}});
    progress.BeginVisit("cat.vox", false, false, false);
    Write(Pad("cat.dat"),
          "0,0,0,1\n"      // 1 fine
          "1,0\n"          // 2 too few fields
          "\n"             // 3 blank: no line to report
          "2,0,0,two\n"    // 4 not a number
          "2,0,0,2\r\n"    // 5 fine
          "0,0,0,1\n"      // 6 listed already
          "3,0,0,1\n"      // 7 the model's voxel there has colour 2
          "9,9,1,1\n"      // 8 outside the model
          "3,0,0,2");      // 9 fine, no final line feed
    engine::Log::Clear();
    PaintRestore r = progress.LoadLastPaintedData();
    EXPECT_TRUE(r.fileRead);
    EXPECT_EQ(r.restored, 3);
    EXPECT_EQ(r.skipped, 5);
    std::vector<MVVoxel> expected = {{0, 0, 0, 1}, {2, 0, 0, 2}, {3, 0, 0, 2}};
    EXPECT_EQ(model.currentPaintedVoxelList, expected);
    // Colour 1 had 2 voxels and one was restored. Colour 2 lost both of its voxels, and colour 3
    // appears in no accepted line.
    EXPECT_EQ((*model.colorCountArray)[1], 1);
    EXPECT_EQ((*model.colorCountArray)[2], 0);
    EXPECT_EQ((*model.colorCountArray)[3], 1);
    const std::string file = Pad("cat.dat");
    for (int line : {2, 4, 6, 7, 8}) EXPECT_TRUE(LogHas(file + ": line " + std::to_string(line) + " skipped")) << line;
    for (int line : {1, 3, 5, 9}) EXPECT_FALSE(LogHas(file + ": line " + std::to_string(line) + " skipped")) << line;
}

TEST_F(ProgressFiles, ARepeatedVoxelCannotTakeItsColourBelowZero) {
    // Without the checks the repeat would count twice and finish colour 1 with a voxel unpainted.
    MakeModel({{0, 0, 0, 1}, {1, 0, 0, 1}});
    progress.BeginVisit("cat.vox", false, false, false);
    Write(Pad("cat.dat"), "0,0,0,1\n0,0,0,1\n");
    progress.LoadLastPaintedData();
    EXPECT_EQ(model.PaintedVoxelCount(), 1);
    EXPECT_EQ((*model.colorCountArray)[1], 1);
    EXPECT_FALSE(model.IsColorFinished(1));
}

TEST_F(ProgressFiles, DamagedFilesReadAsMissingWithALineNamingThem) {
    MakeModel({{0, 0, 0, 1}, {1, 0, 0, 2}});
    // A leftover entry, so that the empty map expected later proves that a failed load clears it.
    model.switchColorInfo = {{9, 9}};
    progress.BeginVisit("cat.vox", false, false, false);
    // The explicit length is needed because the text holds a NUL, at which the constructor without
    // a length would stop. It is 8 bytes for the first line plus 4 binary ones.
    const std::string binary("0,0,0,1\n\x00\x01\x02\xff", 12);
    Write(Pad("cat.dat"), binary);
    Write(Pad("cat.psc"), binary);
    Write(Pad("cat.num"), std::string("\x89PNG\r\n\x1a\n", 8));
    int okCalls = 0;
    scene.setOKBtnStatus = [&](bool) { ++okCalls; };
    engine::Log::Clear();

    PaintRestore r = progress.LoadLastPaintedData();
    EXPECT_FALSE(r.fileRead);
    EXPECT_EQ(model.PaintedVoxelCount(), 0);  // not even the well-formed first line
    // The OK button hook still has to run when the file can't be used, just as it does when there
    // is none.
    EXPECT_EQ(okCalls, 1);                    // as for a missing file
    EXPECT_TRUE(LogHas(Pad("cat.dat") + ": not a progress file"));

    EXPECT_EQ(progress.LoadSwitchColorData(), 0);
    EXPECT_TRUE(model.switchColorInfo.empty());
    EXPECT_TRUE(LogHas(Pad("cat.psc") + ": not a progress file"));

    EXPECT_EQ(progress.LoadTemplateMaxComboNum(), 0);
    // Looks for the path alone, so the wording of the message for this file is left open, unlike
    // for the two above.
    EXPECT_TRUE(LogHas(Pad("cat.num")));
}

TEST_F(ProgressFiles, BestComboFile) {
    progress.BeginVisit("m/dog.vox", false, false, false);
    // Zero is the result for a missing file as well as for unreadable text. Only the log tells the
    // two apart, as the last check shows.
    EXPECT_EQ(progress.LoadTemplateMaxComboNum(), 0);  // no file
    ASSERT_TRUE(progress.SaveTemplateMaxComboNum(42));
    EXPECT_EQ(Read(Pad("dog.num")), "42");
    EXPECT_EQ(progress.LoadTemplateMaxComboNum(), 42);
    Write(Pad("dog.num"), "forty");
    engine::Log::Clear();
    EXPECT_EQ(progress.LoadTemplateMaxComboNum(), 0);
    EXPECT_TRUE(LogHas(Pad("dog.num") + ": line 1 skipped"));
}

TEST_F(ProgressFiles, SwitchedColoursReplaceTheMapAndRecolourBelowThePaletteSize) {
    MakeModel({{0, 0, 0, 1}});
    model.switchColorInfo = {{50, 1}};  // left from the model opened before
    progress.BeginVisit("cat.vox", false, false, false);
    // 71 and 72 sit on either side of the recolouring limit, and the last line is malformed.
    Write(Pad("cat.psc"), "1,4\n2,72\n3,71\nbad\n");
    std::vector<std::pair<int, int>> recoloured;
    scene.replaceVoxelColor = [&](int32_t c, int32_t s) { recoloured.emplace_back(c, s); };
    // Counts the entries kept in the map, including 2,72, which causes no recolouring.
    EXPECT_EQ(progress.LoadSwitchColorData(), 3);
    std::map<int32_t, int32_t> expected = {{1, 4}, {2, 72}, {3, 71}};
    EXPECT_EQ(model.switchColorInfo, expected);
    std::vector<std::pair<int, int>> expectedRecolour = {{1, 4}, {3, 71}};
    EXPECT_EQ(recoloured, expectedRecolour);

    ASSERT_TRUE(progress.SaveSwitchColorData());
    // The file is written from the map, so the malformed line disappears with the first save.
    EXPECT_EQ(Read(Pad("cat.psc")), "1,4\n2,72\n3,71\n");
    model.switchColorInfo.clear();
    ASSERT_TRUE(progress.SaveSwitchColorData());
    // An empty map still overwrites the file. Leaving the old text in place would bring the
    // cleared switches back at the next load.
    EXPECT_EQ(Read(Pad("cat.psc")), "");
    EXPECT_TRUE(engine::Exists(Pad("cat.psc")));
}

}  // namespace
}  // namespace kiln::testing
