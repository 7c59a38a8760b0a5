/*
 * Exercises PlayerPrefs as an in-memory store backed by prefs.json in the persistent folder.
 * Setters change memory, Save writes the file, and the file is read on first use after a reload or
 * a folder change. Tests of stored values therefore go through SaveAndReload, so that what they
 * check comes from the disk. Others put damaged text in the file, or use the atomic write hook to
 * make a save fail, kill the process or count writes.
 */
#include "engine/io/player_prefs.h"

#include <unistd.h>

#include <cmath>
#include <limits>

#include "engine/io/json.h"
#include "io_test_support.h"

namespace engine {
namespace {

using PlayerPrefsTest = testing_io::TempFolderTest;

// Saves, forgets the in-memory store and reads the file again.
void SaveAndReload() {
    // ASSERT_TRUE returns only from this helper: after a failed save the reload is skipped, but
    // the calling test goes on.
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::ReloadForTests();
}

TEST_F(PlayerPrefsTest, ValuesSurviveARoundTripThroughTheFile) {
    // The length is given because a plain C string would end at the \0.
    const std::string awkwardKey = std::string("key with = and\nnewline and \0 nul", 33);
    const std::string awkwardValue = "line 1\nline 2\r\n=\"quoted\"\\ \t tab";
    const std::string unicode = "中文 ✓ émoji 🎨";
    // These bytes are not valid UTF-8. JsonUtility would write replacement characters for them, so
    // the store needs another form to give them back unchanged.
    const std::string notUtf8 = "\xff\xfe bytes \x80\xc0";

    PlayerPrefs::SetInt("vibrate", 1);
    PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
    PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
    PlayerPrefs::SetFloat("volume", 0.1f);
    // 1.4e-45f is the smallest positive float, and JSON has no number for the infinity below.
    PlayerPrefs::SetFloat("tiny", 1.4e-45f);
    PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
    PlayerPrefs::SetString(awkwardKey, awkwardValue);
    PlayerPrefs::SetString("unicode", unicode);
    PlayerPrefs::SetString(notUtf8, notUtf8);
    PlayerPrefs::SetString("empty", "");
    SaveAndReload();

    EXPECT_EQ(PlayerPrefs::GetInt("vibrate"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), 1.4e-45f);
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(PlayerPrefs::GetString(awkwardKey), awkwardValue);
    EXPECT_EQ(PlayerPrefs::GetString("unicode"), unicode);
    EXPECT_EQ(PlayerPrefs::GetString(notUtf8), notUtf8);
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // A stored empty string counts as present, so the default is not used.
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("absent"));
    EXPECT_EQ(PlayerPrefs::GetInt("absent", 7), 7);

    // The file is readable JSON with readable text in it.
    auto text = ReadAllText(PlayerPrefs::FilePath());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"unicode\",\"string\":\"中文 ✓ émoji 🎨\""), std::string::npos) << *text;
    EXPECT_EQ(PlayerPrefs::FilePath(), Paths::Combine(Paths::PersistentDataPath(), "prefs.json"));
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllReachTheFile) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "two");
    PlayerPrefs::SetInt("c", 3);
    SaveAndReload();

    PlayerPrefs::DeleteKey("b");
    // Deleting a key that does not exist changes nothing: a and c are still there after the
    // reload.
    PlayerPrefs::DeleteKey("never-there");
    SaveAndReload();
    EXPECT_TRUE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_EQ(PlayerPrefs::GetString("b", "gone"), "gone");
    EXPECT_EQ(PlayerPrefs::GetInt("c"), 3);

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    SaveAndReload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
}

TEST_F(PlayerPrefsTest, ASetterReplacesTheTypeAndOtherTypesReadAsDefault) {
    PlayerPrefs::SetString("k", "text");
    // Getters do not convert between types: the text is not parsed here, and the int 5 below is
    // read neither as "5" nor as 5.0.
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
    PlayerPrefs::SetInt("k", 5);
    EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), "dflt");
    EXPECT_EQ(PlayerPrefs::GetFloat("k", 2.0f), 2.0f);
    SaveAndReload();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), "dflt");
    PlayerPrefs::SetFloat("k", 1.0f);  // a float that prints like an integer stays a float
    SaveAndReload();
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1);
}

TEST_F(PlayerPrefsTest, UnsavedChangesAreNotOnDisk) {
    PlayerPrefs::SetInt("saved", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    PlayerPrefs::SetInt("unsaved", 2);
    // ReloadForTests drops pending changes, unlike a move of the persistent folder, which saves
    // them first.
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("saved"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("unsaved"));
}

TEST_F(PlayerPrefsTest, TheStoreIsReadLazilyFromTheCurrentPersistentFolder) {
    // A file put in place before first use is what the store reads.
    PlayerPrefs::SetInt("x", 42);
    ASSERT_TRUE(PlayerPrefs::Save());
    std::string text = *ReadAllText(PlayerPrefs::FilePath());

    std::string other = Path("other");
    ASSERT_TRUE(CreateDirectory(other));
    ASSERT_TRUE(WriteAllText(Paths::Combine(other, "prefs.json"), text));
    PlayerPrefs::SetInt("x", 43);  // unsaved, belongs to the first folder
    // The store now reads other/prefs.json, where x is 42, not the 43 held for the first folder. y
    // is then saved only in other, so going back gives x as 43 and no y.
    Paths::SetPersistentDataPath(other);
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 42);
    PlayerPrefs::SetInt("y", 1);
    ASSERT_TRUE(PlayerPrefs::Save());

    // Moving the folder saved the first folder's pending change there.
    Paths::SetPersistentDataPath(root + "/persistent");
    EXPECT_EQ(PlayerPrefs::GetInt("x"), 43);
    EXPECT_FALSE(PlayerPrefs::HasKey("y"));
}

TEST_F(PlayerPrefsTest, AMissingFolderIsCreatedOnSave) {
    // Neither fresh nor install exists yet. The lookup reads as an empty store, and Save then
    // creates both levels.
    Paths::SetPersistentDataPath(Path("fresh/install"));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(Exists(Path("fresh/install/prefs.json")));
}

TEST_F(PlayerPrefsTest, ADamagedFileReadsAsEmptyWithAWarningNamingIt) {
    const std::string file = Paths::Combine(Paths::PersistentDataPath(), "prefs.json");
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string good = *ReadAllText(file);

    struct Case {
        const char* what;
        std::string content;
    };
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits, but the test wants the default of
    // -1. The version 2 text has no entries, so only the warning shows that it was refused and not
    // read as an empty store.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"binary garbage", std::string("\x00\xff\x13garbage", 10)},
        {"other JSON", "[1, 2, 3]"},
        {"foreign object", "{\"a\": 1}"},
        {"newer version", "{\"format\":\"kiln-prefs\",\"version\":2,\"entries\":[]}"},
        {"entry without key", "{\"format\":\"kiln-prefs\",\"version\":1,\"entries\":[{\"int\":1}]}"},
        {"int of wrong kind", "{\"format\":\"kiln-prefs\",\"version\":1,\"entries\":[{\"key\":\"a\",\"int\":\"1\"}]}"},
        {"int out of range", "{\"format\":\"kiln-prefs\",\"version\":1,\"entries\":[{\"key\":\"a\",\"int\":4294967296}]}"},
        {"bad base64", "{\"format\":\"kiln-prefs\",\"version\":1,\"entries\":[{\"key64\":\"***\",\"int\":1}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteAllText(file, c.content));
        PlayerPrefs::ReloadForTests();
        // The log is cleared after the reload because the file is not read until HasKey below. A
        // count of 1 after two lookups shows that the damaged file is read once, not on every
        // call.
        Log::Clear();
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(PlayerPrefs::GetInt("a", -1), -1);
        ASSERT_EQ(Log::Count(file), 1u);
        bool warned = false;
        for (const LogLine& line : Log::Lines())
            if (line.text.find(file) != std::string::npos && line.text.find("damaged") != std::string::npos)
                warned = line.level == LogLevel::Warning;
        EXPECT_TRUE(warned);
    }
    // After a damaged read the store works and a save replaces the damaged file.
    PlayerPrefs::SetInt("b", 2);
    SaveAndReload();
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
}

TEST_F(PlayerPrefsTest, AMissingFileIsAQuietEmptyStore) {
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetString("a", "d"), "d");
    // SetUp cleared the log, so these lines come from this test. The comparison relies on log
    // levels being numbered from mild to severe.
    for (const LogLine& line : Log::Lines()) EXPECT_LT(int(line.level), int(LogLevel::Warning)) << line.text;
}

TEST_F(PlayerPrefsTest, AnInterruptedSaveLeavesThePreviousFile) {
    PlayerPrefs::SetInt("coins", 100);
    PlayerPrefs::SetString("name", "before");
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = *ReadAllText(PlayerPrefs::FilePath());

    PlayerPrefs::SetInt("coins", 5);
    PlayerPrefs::SetString("name", "after");
    // A hook that returns false aborts the write. Stopping before the rename means prefs.json
    // keeps its old text and Save reports the failure.
    SetAtomicWriteHookForTests([](AtomicWriteStage stage, const std::string&) {
        return stage != AtomicWriteStage::BeforeRename;
    });
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(ReadAllText(PlayerPrefs::FilePath()), before);

    // The store still holds the new values, and the next save succeeds.
    SetAtomicWriteHookForTests({});
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    // The failed save must leave the changes marked as unsaved. Otherwise this Save would skip the
    // write, as for an unchanged store, and the reload would bring back 100.
    SaveAndReload();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "after");
}

// A real crash: the process dies after writing half of the new data to the temporary file.
TEST_F(PlayerPrefsTest, ACrashMidSaveLeavesThePreviousFile) {
    // "fast" forks, so the child dies with this test's store and folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    PlayerPrefs::SetInt("coins", 100);
    ASSERT_TRUE(PlayerPrefs::Save());
    const std::string before = *ReadAllText(PlayerPrefs::FilePath());

    // The statement runs in the child, so the parent's store keeps coins at 100. Exit code 3
    // proves that the hook ran; 0 would mean that Save returned.
    EXPECT_EXIT(
        {
            PlayerPrefs::SetInt("coins", 7);
            PlayerPrefs::SetString("long", std::string(100000, 'x'));
            SetAtomicWriteHookForTests([](AtomicWriteStage, const std::string& temp) {
                auto size = FileSize(temp);
                if (size) (void)truncate(temp.c_str(), off_t(*size / 2));
                // _exit skips destructors and exit handlers, so nothing tidies up the half-written
                // file.
                _exit(3);
                return true;
            });
            PlayerPrefs::Save();
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "");

    EXPECT_EQ(ReadAllText(PlayerPrefs::FilePath()), before);
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 100);
    EXPECT_FALSE(PlayerPrefs::HasKey("long"));
    // The dead process's temporary file does not disturb later saves.
    PlayerPrefs::SetInt("coins", 8);
    SaveAndReload();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 8);
}

TEST_F(PlayerPrefsTest, SavingAnUnchangedStoreDoesNotRewriteTheFile) {
    PlayerPrefs::SetInt("a", 1);
    ASSERT_TRUE(PlayerPrefs::Save());
    int writes = 0;
    SetAtomicWriteHookForTests([&](AtomicWriteStage stage, const std::string&) {
        // Counting a single stage gives one per write, however many stages call the hook.
        if (stage == AtomicWriteStage::BeforeRename) ++writes;
        return true;
    });
    // Setting 1 again leaves nothing to write, yet Save still returns true.
    PlayerPrefs::SetInt("a", 1);  // same value
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(writes, 0);
    PlayerPrefs::SetInt("a", 2);
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(writes, 1);
}

}  // namespace
}  // namespace engine
