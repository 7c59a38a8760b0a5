/*
 * Checks the global path settings and the joining rules of Paths: the defaults with and without a
 * source, the folders given to a test, and the choice of a media root.
 */
#include "engine/io/paths.h"

#include "io_test_support.h"

namespace engine {
namespace {

using PathsTest = testing_io::TempFolderTest;

// Without a platform's folders, the defaults are folders under the temporary folder.
TEST_F(PathsTest, WithoutAPlatformTheDefaultsAreUnderTheTemporaryFolder) {
    // The source is global, so the test ends by clearing it again and pointing the paths back at
    // the fixture's folder.
    Paths::SetDefaultsSource(nullptr);
    Paths::ResetToDefaults();
    EXPECT_NE(Paths::PersistentDataPath().find("/kiln/persistent"), std::string::npos);
    EXPECT_NE(Paths::TemporaryCachePath().find("/kiln/temporary"), std::string::npos);
    EXPECT_TRUE(Log::Contains("no platform gave the data folders"));
    Paths::SetDefaultsSource([] { return FolderRoots{"/given/data", "/given/tmp", {"/given/media"}}; });
    Paths::ResetToDefaults();
    EXPECT_EQ(Paths::PersistentDataPath(), "/given/data");
    EXPECT_EQ(Paths::ExternalMediaRoots(), (std::vector<std::string>{"/given/media"}));
    Paths::SetDefaultsSource(nullptr);
    Paths::ResetForTests(root);
}

TEST_F(PathsTest, SettingsAndTheTestRoot) {
    EXPECT_EQ(Paths::PersistentDataPath(), root + "/persistent");
    EXPECT_EQ(Paths::TemporaryCachePath(), root + "/temporary");
    EXPECT_EQ(Paths::ExternalMediaRoots(), (std::vector<std::string>{root + "/media"}));
    EXPECT_TRUE(DirectoryExists(Paths::PersistentDataPath()));
    EXPECT_TRUE(DirectoryExists(Paths::TemporaryCachePath()));

    uint64_t generation = Paths::PersistentGeneration();
    // The trailing slash is dropped on the way in, so later joins and comparisons see one form of
    // the folder.
    Paths::SetPersistentDataPath(root + "/other/");
    EXPECT_EQ(Paths::PersistentDataPath(), root + "/other");
    EXPECT_NE(Paths::PersistentGeneration(), generation);

    // Roots are tried in list order: the first does not exist, media and temporary both do, so
    // media wins. With only the missing one listed, the answer is an empty string.
    Paths::SetExternalMediaRoots({root + "/no-such-card", root + "/media", root + "/temporary"});
    EXPECT_EQ(Paths::FirstExistingExternalMediaRoot(), root + "/media");
    Paths::SetExternalMediaRoots({root + "/no-such-card"});
    EXPECT_EQ(Paths::FirstExistingExternalMediaRoot(), "");
}

TEST(PathsCombine, JoinsWithOneSeparator) {
    EXPECT_EQ(Paths::Combine("a", "b"), "a/b");
    EXPECT_EQ(Paths::Combine("a/", "b"), "a/b");
    EXPECT_EQ(Paths::Combine("", "b"), "b");
    EXPECT_EQ(Paths::Combine("a", ""), "a");
    // An absolute later part replaces what came before it instead of being joined.
    EXPECT_EQ(Paths::Combine("a", "/abs"), "/abs");
    EXPECT_EQ(Paths::Combine("/data", ".pad", "cat.dat"), "/data/.pad/cat.dat");
}

}  // namespace
}  // namespace engine
