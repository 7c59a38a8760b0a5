// The ".cob" and ".combo" files and the best-combo preference keys.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"
#include "tools/combo_files.h"

namespace kiln::testing {
namespace {

// Each test runs on a new fixture object, so it gets its own harness and folder string. The tests
// pass full paths to the static ComboFiles functions, then check either the raw bytes on disk or
// the values read back into a level table.
class ComboFilesTest : public ::testing::Test {
protected:
    engine::Harness h;
    std::string folder;

    void SetUp() override {
        folder = h.PersistentPath(".pad");
        // A fatal failure in SetUp makes the test framework skip the test body, so no test goes on
        // without its folder.
        ASSERT_TRUE(engine::CreateDirectory(folder));
    }
    // Binary mode keeps line endings as they are on disk, which the exact comparisons rely on. A
    // file that can't be opened gives an empty string, the same as an empty file.
    static std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Keeps the table's order, so position i in the result is the count of the level at index i.
    static std::vector<int32_t> Counts(const std::vector<ComboLevel>& levels) {
        std::vector<int32_t> out;
        for (const ComboLevel& l : levels) out.push_back(l.comboAchieveCount);
        return out;
    }
};

TEST_F(ComboFilesTest, NamesAfterTheModel) {
    EXPECT_EQ(ComboFiles::ComboFilePath(folder, "cat"), folder + "/cat.cob");
    EXPECT_EQ(ComboFiles::OptimizedComboFilePath(folder, "cat"), folder + "/cat.combo");
    // An empty model name gives an empty path, not a file called just ".cob" in the folder.
    EXPECT_EQ(ComboFiles::ComboFilePath(folder, ""), "");
}

TEST_F(ComboFilesTest, WritesTheMaximumThenOneRecordPerLevel) {
    std::vector<ComboLevel> levels = ComboLevelTables::ComboControllerLevels(false);
    levels[0].comboAchieveCount = 2;
    levels[1].comboAchieveCount = 1;
    const std::string path = ComboFiles::ComboFilePath(folder, "cat");
    ASSERT_TRUE(ComboFiles::Write(path, 37, levels));
    // The record with index -1 carries the best combo, here 37. The others are level index and
    // achieve count, and levels at zero are written too.
    EXPECT_EQ(ReadBytes(path), "-1,37\n0,2\n1,1\n2,0\n3,0\n4,0\n5,0\n");

    std::vector<ComboLevel> optimized = ComboLevelTables::OptimizedComboLevels();
    optimized[8].comboAchieveCount = 3;
    const std::string second = ComboFiles::OptimizedComboFilePath(folder, "cat");
    ASSERT_TRUE(ComboFiles::Write(second, 0, optimized));
    EXPECT_EQ(ReadBytes(second), "-1,0\n0,0\n1,0\n2,0\n3,0\n4,0\n5,0\n6,0\n7,0\n8,3\n");

    // Starts at a value the file doesn't hold, so the 0 expected below can only come from the
    // record "-1,0".
    int32_t max = -5;
    std::vector<ComboLevel> back = ComboLevelTables::OptimizedComboLevels();
    ASSERT_TRUE(ComboFiles::Read(second, max, back));
    EXPECT_EQ(max, 0);
    // The file holds only indices and counts. Titles, thresholds and coins come from the table
    // passed in, so the whole levels match only if Read leaves those fields alone.
    EXPECT_EQ(back, optimized);
}

TEST_F(ComboFilesTest, ReadsBestComboAndAchieveCounts) {
    struct Case {
        const char* text;
        int32_t max;
        std::vector<int32_t> counts;
    };
    const Case cases[] = {
        {"-1,37\n0,2\n1,1\n2,0\n3,0\n4,0\n5,0\n", 37, {2, 1, 0, 0, 0, 0}},
        {"-1,37\r\n0,2\r\n1,1", 37, {2, 1, 0, 0, 0, 0}},  // CR LF, no final line feed
        {"3,4\n-1,9\n\n", 9, {0, 0, 0, 4, 0, 0}},        // any order, blank lines
        {"", 0, {0, 0, 0, 0, 0, 0}},
    };
    const std::string path = ComboFiles::ComboFilePath(folder, "dog");
    for (const Case& c : cases) {
        ASSERT_TRUE(engine::WriteAllText(path, c.text));
        int32_t max = 0;
        // A new table for each case, because Read changes counts in place and they would otherwise
        // carry over.
        std::vector<ComboLevel> levels = ComboLevelTables::ComboControllerLevels(false);
        // The empty text also returns true: a file that exists but has no records is a successful
        // read.
        EXPECT_TRUE(ComboFiles::Read(path, max, levels)) << c.text;
        EXPECT_EQ(max, c.max) << c.text;
        EXPECT_EQ(Counts(levels), c.counts) << c.text;
    }
}

TEST_F(ComboFilesTest, ABadLineIsSkippedWithAWarningNamingTheFileAndTheLine) {
    using namespace std::string_literals;
    struct Case {
        // A std::string, since the last case contains a zero byte that would end a C string early.
        std::string text;
        int32_t max;
        std::vector<int32_t> counts;
        // Line numbers count from 1, as in the warnings.
        std::vector<int> badLines;
    };
    // Before reading: best combo 11, level 2 reached 7 times.
    const Case cases[] = {
        {"garbage\n", 11, {0, 0, 7, 0, 0, 0}, {1}},
        {"-1,37\n0,x\n1,4\n", 37, {0, 4, 7, 0, 0, 0}, {2}},
        {"-1,37\n0,2,5\n1,1\n", 37, {0, 1, 7, 0, 0, 0}, {2}},
        {"-1;37\n0,3\n", 11, {3, 0, 7, 0, 0, 0}, {1}},
        {"-1,37\n6,1\n2,2\n", 37, {0, 0, 2, 0, 0, 0}, {2}},  // the table has no level 6
        {"-1,-3\n0,1\n", 11, {1, 0, 7, 0, 0, 0}, {1}},
        {"-1,37\n1,-1\n", 37, {0, 0, 7, 0, 0, 0}, {2}},
        {"-1,99999999999\n3,3\n", 11, {0, 0, 7, 3, 0, 0}, {1}},  // not a 32-bit integer
        {"-1,37\n0,2\n\x01\x00\x03"s, 37, {2, 0, 7, 0, 0, 0}, {3}},
    };
    const std::string path = ComboFiles::ComboFilePath(folder, "fox");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(engine::WriteAllText(path, c.text));
        engine::Log::Clear();
        // Non-zero starting values show what a bad line leaves alone. With "-1;37" the best stays
        // 11 while the next line still sets level 0 to 3. Level 2 keeps its 7 unless a good record
        // names it, and "2,2" replaces the 7 with 2 instead of adding to it.
        int32_t max = 11;
        std::vector<ComboLevel> levels = ComboLevelTables::ComboControllerLevels(false);
        levels[2].comboAchieveCount = 7;
        EXPECT_TRUE(ComboFiles::Read(path, max, levels));
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(Counts(levels), c.counts);
        // Exactly one message per bad line: good lines must not produce any that name the file.
        EXPECT_EQ(engine::Log::Count(path), c.badLines.size());
        for (int line : c.badLines) EXPECT_TRUE(engine::Log::Contains(path + ": line " + std::to_string(line) + ":"));
    }

    // A file of nothing but bad lines names the first few and counts the rest.
    std::string junk;
    for (int i = 0; i < 40; ++i) junk += "junk\n";
    ASSERT_TRUE(engine::WriteAllText(path, junk));
    engine::Log::Clear();
    int32_t max = 11;
    std::vector<ComboLevel> levels = ComboLevelTables::ComboControllerLevels(false);
    EXPECT_TRUE(ComboFiles::Read(path, max, levels));
    EXPECT_EQ(max, 11);
    // The extra message is the summary of the remaining lines, which names the file as well.
    EXPECT_EQ(engine::Log::Count(path), size_t(ComboFiles::kReportedBadLines + 1));
    EXPECT_TRUE(engine::Log::Contains(path + ": " + std::to_string(40 - ComboFiles::kReportedBadLines) + " more lines skipped"));

    // A missing file is no fault and says nothing.
    engine::Log::Clear();
    max = 4;
    levels = ComboLevelTables::ComboControllerLevels(true);
    // False tells a missing file from an empty one, and the caller's best combo stays as it was.
    EXPECT_FALSE(ComboFiles::Read(ComboFiles::ComboFilePath(folder, "none"), max, levels));
    EXPECT_EQ(max, 4);
    EXPECT_FALSE(engine::Log::Contains("none.cob"));
}

TEST_F(ComboFilesTest, AnInterruptedWriteLeavesTheOldFile) {
    const std::string path = ComboFiles::ComboFilePath(folder, "owl");
    std::vector<ComboLevel> levels = ComboLevelTables::ComboControllerLevels(false);
    ASSERT_TRUE(ComboFiles::Write(path, 5, levels));
    const std::string old = ReadBytes(path);
    // Returning false at the stage before the rename stops the write there, so the new content
    // never takes the old file's place.
    engine::SetAtomicWriteHookForTests([](engine::AtomicWriteStage stage, const std::string&) {
        return stage != engine::AtomicWriteStage::BeforeRename;
    });
    levels[0].comboAchieveCount = 9;
    EXPECT_FALSE(ComboFiles::Write(path, 50, levels));
    // The hook is set through a free function, not on the fixture, so it has to be cleared before
    // anything else writes.
    engine::SetAtomicWriteHookForTests({});
    EXPECT_EQ(ReadBytes(path), old);
    int32_t max = 0;
    std::vector<ComboLevel> back = ComboLevelTables::ComboControllerLevels(false);
    EXPECT_TRUE(ComboFiles::Read(path, max, back));
    EXPECT_EQ(max, 5);

    EXPECT_TRUE(ComboFiles::Delete(path));
    EXPECT_FALSE(engine::Exists(path));
    EXPECT_TRUE(ComboFiles::Delete(path));  // already gone
}

TEST_F(ComboFilesTest, BestComboPerModeNeverDecreases) {
    // The steps build on each other: each row gives both stored bests after its call, so a change
    // to the other mode's key shows up too.
    struct Step {
        bool picture;
        int32_t maxComboNum;
        int32_t stored3D, stored2D;
    };
    const Step steps[] = {
        {false, 5, 5, 0}, {false, 3, 5, 0}, {false, 9, 9, 0}, {true, 4, 9, 4},
        {false, 0, 9, 4}, {true, 2, 9, 4},  {false, 12, 12, 4},
    };
    for (const Step& s : steps) {
        // The result is the stored best of the chosen mode, not the number passed in: after 5,
        // passing 3 returns 5.
        const int32_t result = ComboFiles::RaiseBestCombo(s.picture, s.maxComboNum);
        EXPECT_EQ(result, s.picture ? s.stored2D : s.stored3D) << s.maxComboNum;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("3DMaxComboNum"), s.stored3D) << s.maxComboNum;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("2DMaxComboNum"), s.stored2D) << s.maxComboNum;
    }
    engine::PlayerPrefs::ReloadForTests();  // what was raised was saved
    EXPECT_EQ(engine::PlayerPrefs::GetInt("3DMaxComboNum"), 12);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("2DMaxComboNum"), 4);
}

}  // namespace
}  // namespace kiln::testing
