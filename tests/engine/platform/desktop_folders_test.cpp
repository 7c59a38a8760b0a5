/*
 * Checks which data, cache and media folders DesktopFolderRoots picks from the environment and
 * from the user-dirs.dirs file. The fixture points HOME at a folder of its own and unsets the KILN
 * and XDG variables, so the settings of whoever runs the tests do not reach the expected paths.
 * Each test then sets what it needs and asks again, as the answer follows the environment at the
 * time of the call. The old values come back when the fixture is destroyed.
 */
#include "engine/platform/desktop_folders.h"

#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "../io/io_test_support.h"

namespace engine {
namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
public:
    void Set(const char* name, std::optional<std::string> value) {
        // Only the first change of a name is saved. A second Set would otherwise store the test's
        // own value as the old one.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // Copied into a string, since the pointer from getenv may go stale once setenv or
            // unsetenv runs. Nullopt records that the variable was not set, which differs from
            // being empty.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class DesktopFoldersTest : public testing_io::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        home = Path("home");
        ASSERT_TRUE(CreateDirectory(home));
        env.Set("HOME", home);
        for (const char* name : {"KILN_DATA_DIR", "KILN_TEMP_DIR", "KILN_MEDIA_DIR", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                 "XDG_CONFIG_HOME"})
            env.Set(name, std::nullopt);
    }
    // As a member it restores the environment even when a failed ASSERT leaves the test early.
    ScopedEnv env;
    std::string home;
};

TEST_F(DesktopFoldersTest, DefaultsFollowTheXdgFoldersAndTheKilnOverrides) {
    FolderRoots d = DesktopFolderRoots();
    EXPECT_EQ(d.persistent, home + "/.local/share/kiln");
    EXPECT_EQ(d.temporary, home + "/.cache/kiln");
    EXPECT_EQ(d.media, (std::vector<std::string>{home + "/Videos", home + "/Pictures"}));

    env.Set("XDG_DATA_HOME", "/xdg/data/");
    env.Set("XDG_CACHE_HOME", "/xdg/cache");
    d = DesktopFolderRoots();
    EXPECT_EQ(d.persistent, "/xdg/data/kiln");
    EXPECT_EQ(d.temporary, "/xdg/cache/kiln");

    // Relative XDG values are invalid and ignored.
    env.Set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(DesktopFolderRoots().persistent, home + "/.local/share/kiln");

    // The XDG values set above are still there, so this also shows that the KILN ones win. They
    // are used as they stand, with no "kiln" folder added, less a trailing slash.
    env.Set("KILN_DATA_DIR", "/kiln/data/");
    env.Set("KILN_TEMP_DIR", "/kiln/tmp");
    env.Set("KILN_MEDIA_DIR", "/kiln/media");
    d = DesktopFolderRoots();
    EXPECT_EQ(d.persistent, "/kiln/data");
    EXPECT_EQ(d.temporary, "/kiln/tmp");
    EXPECT_EQ(d.media, (std::vector<std::string>{"/kiln/media"}));

    // They become the defaults of Paths once the program uses them.
    UseDesktopFolders();
    Paths::ResetToDefaults();
    EXPECT_EQ(Paths::PersistentDataPath(), "/kiln/data");
    EXPECT_EQ(Paths::TemporaryCachePath(), "/kiln/tmp");
    // The source and the paths outlive this test, so both are put back for the tests that follow.
    Paths::SetDefaultsSource(nullptr);
    Paths::ResetForTests(root);
}

TEST_F(DesktopFoldersTest, MediaRootsComeFromTheUserDirsFile) {
    std::string config = Path("config");
    ASSERT_TRUE(CreateDirectory(config));
    env.Set("XDG_CONFIG_HOME", config);
    ASSERT_TRUE(WriteAllText(Paths::Combine(config, "user-dirs.dirs"),
                             "# written by xdg-user-dirs-update\n"
                             "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                             "XDG_VIDEOS_DIR=\"$HOME/Meine Videos\"\n"
                             "  XDG_PICTURES_DIR=\"/srv/pics/\\\"quoted\\\"\"\n"));
    EXPECT_EQ(DesktopFolderRoots().media,
              (std::vector<std::string>{home + "/Meine Videos", "/srv/pics/\"quoted\""}));

    // A folder equal to home means "unset", a relative or unquoted value is invalid:
    // those fall back to the usual names.
    ASSERT_TRUE(WriteAllText(Paths::Combine(config, "user-dirs.dirs"),
                             "XDG_VIDEOS_DIR=\"$HOME/\"\nXDG_PICTURES_DIR=Pictures\n"));
    EXPECT_EQ(DesktopFolderRoots().media, (std::vector<std::string>{home + "/Videos", home + "/Pictures"}));

    // A FIFO in its place is not waited on: the usual names.
    ASSERT_TRUE(DeleteFile(Paths::Combine(config, "user-dirs.dirs")));
    // Opening a FIFO to read normally blocks until a writer comes, so a plain open would hang
    // here. The regular file had to go first, because mkfifo fails on a path that exists.
    ASSERT_EQ(::mkfifo(Paths::Combine(config, "user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(DesktopFolderRoots().media, (std::vector<std::string>{home + "/Videos", home + "/Pictures"}));

    // Without XDG_CONFIG_HOME the file is read from ~/.config.
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    ASSERT_TRUE(CreateDirectory(home + "/.config"));
    ASSERT_TRUE(WriteAllText(home + "/.config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"));
    // Each entry falls back by itself: videos is missing from the file, pictures is not.
    EXPECT_EQ(DesktopFolderRoots().media, (std::vector<std::string>{home + "/Videos", home + "/Bilder"}));
}

}  // namespace
}  // namespace engine
