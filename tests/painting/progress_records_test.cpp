// The liked-model list with its milestones, and the painted-count record "Achievement".
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/io/json.h"
#include "engine/io/player_prefs.h"
#include "progress_test_support.h"

namespace kiln::testing {
namespace {

using engine::PlayerPrefs;

// The list is static state of LikeListUtils, so these tests set, clear and inspect it directly
// besides reading the file it is saved to.
class LikeList : public ProgressTest {
protected:
    std::string LikePath() const { return h.PersistentPath(".like"); }
    // Reloading first means that a milestone set in memory but not saved would read as 0. A key
    // that was never set reads as 0 too.
    std::vector<int> Milestones() {
        PlayerPrefs::ReloadForTests();  // what the saved store holds
        return {PlayerPrefs::GetInt("FreshUser"), PlayerPrefs::GetInt("MidUser"), PlayerPrefs::GetInt("HardUser")};
    }
};

TEST_F(LikeList, NewestFirstWithoutRepeatsAndMilestonesAtOneThreeAndTen) {
    struct Step {
        const char* name;
        std::vector<int> milestones;  // FreshUser, MidUser, HardUser after the save
    };
    // The list grows to 1 with "a", to 3 with "c" and to 10 with "j", and these steps set the
    // three keys in turn. The second "a", the second "b" and the empty name add nothing, so they
    // don't move the count towards a milestone.
    const Step steps[] = {
        {"a", {1, 0, 0}}, {"a", {1, 0, 0}}, {"b", {1, 0, 0}}, {"", {1, 0, 0}}, {"c", {1, 1, 0}},
        {"d", {1, 1, 0}}, {"e", {1, 1, 0}}, {"f", {1, 1, 0}}, {"g", {1, 1, 0}}, {"h", {1, 1, 0}},
        {"b", {1, 1, 0}}, {"i", {1, 1, 0}}, {"j", {1, 1, 1}}, {"k", {1, 1, 1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        LikeListUtils::SaveLike(s.name);
        EXPECT_EQ(Milestones(), s.milestones);
    }
    // The repeated "b" keeps its place between "c" and "a": liking a name again doesn't move it to
    // the front.
    EXPECT_EQ(Read(LikePath()), "k\nj\ni\nh\ng\nf\ne\nd\nc\nb\na\n");
    // Emptied first, so the names compared below can have come only from the file.
    LikeListUtils::likeList.clear();
    LikeListUtils::LoadLikeList();
    std::vector<std::string> expected = {"k", "j", "i", "h", "g", "f", "e", "d", "c", "b", "a"};
    EXPECT_EQ(LikeListUtils::likeList, expected);
}

TEST_F(LikeList, AMilestoneIsSetOnlyWhenReachedExactlyAndNeverOverwritten) {
    // Three names already listed: the fourth reaches no milestone, so MidUser stays unset.
    Write(LikePath(), "c\nb\na\n");
    LikeListUtils::LoadLikeList();
    LikeListUtils::SaveLike("d");
    // The list goes from 3 to 4 names. FreshUser stays unset as well, since the size was never 1
    // after a save here.
    EXPECT_EQ(Milestones(), (std::vector<int>{0, 0, 0}));

    // A key that already holds a value keeps it.
    Write(LikePath(), "");
    PlayerPrefs::SetInt("FreshUser", 5);
    // Needed because Milestones() reloads the store, which would lose a value that had only been
    // set in memory.
    PlayerPrefs::Save();
    LikeListUtils::LoadLikeList();
    EXPECT_TRUE(LikeListUtils::likeList.empty());
    LikeListUtils::SaveLike("x");
    EXPECT_EQ(Milestones(), (std::vector<int>{5, 0, 0}));
}

TEST_F(LikeList, TheFileIsWrittenEvenWhenNothingIsAdded) {
    // The name is put in memory only, so the file checked next must come from a save that added
    // nothing.
    LikeListUtils::likeList = {"q"};
    LikeListUtils::SaveLike("q");
    EXPECT_EQ(Read(LikePath()), "q\n");
    LikeListUtils::SaveLike("");
    EXPECT_EQ(Read(LikePath()), "q\n");
    engine::Log::Clear();
    // Names are stored one per line, so this one would come back as two. It is refused with a
    // message and the file keeps its content.
    LikeListUtils::SaveLike("two\nlines");
    EXPECT_EQ(Read(LikePath()), "q\n");
    EXPECT_TRUE(LogHas("holds a line break"));
}

TEST_F(LikeList, LoadingSkipsEmptyLinesAndRepeatsAndReadsDamagedFilesAsEmpty) {
    Write(LikePath(), "b\r\n\na\nb\nc");
    engine::Log::Clear();
    LikeListUtils::likeList = {"stale"};
    LikeListUtils::LoadLikeList();
    EXPECT_EQ(LikeListUtils::likeList, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(LogHas(LikePath() + ": line 4 skipped"));

    // The length of 7 carries the three NUL bytes into the string. They discard the whole file,
    // including the good name before them.
    Write(LikePath(), std::string("a\n\0\0\0b\n", 7));
    engine::Log::Clear();
    LikeListUtils::LoadLikeList();
    EXPECT_TRUE(LikeListUtils::likeList.empty());
    EXPECT_TRUE(LogHas(LikePath() + ": not a liked-model list"));

    engine::DeleteFile(LikePath());
    // A missing file must also empty the list, or names from an earlier load would remain.
    LikeListUtils::likeList = {"stale"};
    LikeListUtils::LoadLikeList();
    EXPECT_TRUE(LikeListUtils::likeList.empty());
}

// ---- the painted-count record ----

class PaintedCountRecord : public ProgressTest {
protected:
    std::string RecordPath() const { return h.PersistentPath("Achievement"); }
    // The tests look at Instance and blocksDic right after this returns, so registering and
    // reading the record have to be finished by then.
    AchievementManager* MakeKeeper(const char* name = "Achievement") {
        return engine::GameObject::Create(name)->AddComponent<AchievementManager>();
    }
};

TEST_F(PaintedCountRecord, CountsReplaceEarlierOnesAndTheFileIsACompactJsonObject) {
    AchievementManager* keeper = MakeKeeper();
    ASSERT_EQ(AchievementManager::Instance, keeper);
    EXPECT_EQ(AchievementManager::achievementFilePath, RecordPath());
    // Each call writes the file at once; there is no separate save step. The number given replaces
    // the stored one, so 3 followed by 5 leaves 5 and not 8.
    keeper->AddCurrentModelInBlockCount("cat", 3);
    EXPECT_EQ(Read(RecordPath()), R"({"cat":3})");
    keeper->AddCurrentModelInBlockCount("dog", 120);
    keeper->AddCurrentModelInBlockCount("cat", 5);
    keeper->AddCurrentModelInBlockCount("花", 1);
    EXPECT_EQ(Read(RecordPath()), "{\"cat\":5,\"dog\":120,\"花\":1}");
}

TEST_F(PaintedCountRecord, TheFirstKeeperRegistersReadsTheFileAndSurvivesSceneLoads) {
    Write(RecordPath(), R"({"cat": 7, "tree": 2})");
    engine::SceneManager::RegisterScene("A", [](engine::Scene&) {});
    engine::SceneManager::RegisterScene("B", [](engine::Scene&) {});
    h.LoadScene("A");
    AchievementManager* first = MakeKeeper("first");
    AchievementManager* second = MakeKeeper("second");
    EXPECT_EQ(AchievementManager::Instance, first);
    EXPECT_EQ(AchievementManager::blocksDic.size(), 2u);
    EXPECT_EQ(AchievementManager::blocksDic["cat"], 7);
    // A Ref turns false once its component is destroyed. The raw pointer would just dangle and
    // could not be tested after the scene load.
    engine::Ref<AchievementManager> secondRef(second);
    h.LoadScene("B");
    EXPECT_EQ(AchievementManager::Instance, first);
    EXPECT_FALSE(secondRef);

    // A model recorded through the progress rules.
    MakeModel({{0, 0, 0, 1}, {1, 0, 0, 1}});
    // One of the two voxels is painted, so recording replaces the 7 read from the file by 1 and
    // leaves "tree" untouched.
    model.AddVoxel({0, 0, 0, 1});
    progress.BeginVisit("x/cat.vox", false, false, false);
    progress.RecordPaintedCount();
    EXPECT_EQ(Read(RecordPath()), R"({"cat":1,"tree":2})");

    // Destroying the registered keeper has to clear Instance, otherwise the next call would go
    // through a dangling pointer.
    engine::DestroyImmediate(&first->gameObject());
    EXPECT_EQ(AchievementManager::Instance, nullptr);
    progress.RecordPaintedCount();  // no keeper: skipped
    EXPECT_EQ(Read(RecordPath()), R"({"cat":1,"tree":2})");
}

TEST_F(PaintedCountRecord, NamesThatAreNotUtf8KeepTheirCountsAcrossSessions) {
    // File names are bytes: two names that differ only in a byte that is not UTF-8, and one
    // cut in the middle of a character.
    const std::string a = "cat\xff", b = "cat\xfe", cut = std::string("\xe8\x8a", 2);
    {
        AchievementManager* keeper = MakeKeeper();
        keeper->AddCurrentModelInBlockCount(a, 3);
        keeper->AddCurrentModelInBlockCount(b, 4);
        keeper->AddCurrentModelInBlockCount(cut, 5);
        keeper->AddCurrentModelInBlockCount("花", 6);
        // The registered keeper must be gone before the next one can take its place as Instance.
        engine::DestroyImmediate(&keeper->gameObject());
    }
    const std::string saved = Read(RecordPath());
    // The file has to remain valid JSON even though some names aren't valid text.
    ASSERT_TRUE(engine::JsonUtility::Parse(saved));
    EXPECT_NE(saved.find("\"花\":6"), std::string::npos) << "a UTF-8 name is written as it is";
    // The next session.
    AchievementManager::blocksDic.clear();
    AchievementManager* again = MakeKeeper();
    ASSERT_EQ(AchievementManager::Instance, again);
    EXPECT_EQ(AchievementManager::blocksDic,
              (AchievementManager::BlockCounts{{a, 3}, {b, 4}, {cut, 5}, {"花", 6}}));
    again->AddCurrentModelInBlockCount(a, 7);
    // Reading back after the update shows that the odd name still maps to the same key: its count
    // becomes 7 and no fifth entry appears.
    AchievementManager::LoadRecord();
    EXPECT_EQ(AchievementManager::blocksDic.size(), 4u);
    EXPECT_EQ(AchievementManager::blocksDic[a], 7);
}

TEST_F(PaintedCountRecord, OddRecordsReadAsEmptyOrLoseOnlyTheirBadMembers) {
    struct Case {
        const char* text;
        AchievementManager::BlockCounts expected;
        const char* log;  // a fragment of the warning, or "" for none
    };
    // Blank text is an empty record without a warning, and text that isn't a JSON object gives an
    // empty record with one. Inside an object the loss is limited to single members: "b", "c", "e"
    // and "f" go, the last but one because 99999999999 doesn't fit 32 bits, while "a" and "d"
    // stay.
    const Case cases[] = {
        {"", {}, ""},
        {"  \n", {}, ""},
        {"[1, 2]", {}, "is not a JSON object"},
        {"42", {}, "is not a JSON object"},
        {"{\"cat\": 3", {}, "is damaged"},
        {"\x01\x02garbage", {}, "is damaged"},
        {R"({"a": 1, "b": "x", "c": 2.5, "d": 4, "e": 99999999999, "f": null})", {{"a", 1}, {"d", 4}},
         "the count of \"b\" is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Log::Clear();
        EXPECT_EQ(AchievementManager::ParseRecord(c.text, "rec"), c.expected);
        // Tests the first character, which is the terminating zero for "". Such a case must leave
        // the log entirely empty.
        if (*c.log) {
            EXPECT_TRUE(LogHas(c.log));
        } else {
            EXPECT_EQ(engine::Log::Lines().size(), 0u);
        }
    }

    // A damaged file is replaced by the next record.
    Write(RecordPath(), "{{{{");
    AchievementManager* keeper = MakeKeeper();
    EXPECT_TRUE(AchievementManager::blocksDic.empty());
    EXPECT_TRUE(LogHas(RecordPath()));
    keeper->AddCurrentModelInBlockCount("m", 2);
    EXPECT_EQ(Read(RecordPath()), R"({"m":2})");
}

}  // namespace
}  // namespace kiln::testing
