/*
 * Checks that a data folder belongs to one running program at a time and that claiming it clears
 * away an abandoned temporary file. The claim lasts as long as the returned object, so the tests
 * hold it while they check and reset it before deleting the folder.
 */
#include <gtest/gtest.h>

#include <sys/time.h>
#include <unistd.h>

#include "app/cli.h"
#include "app/data_folder.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace {

std::string FreshDir(const char* name) {
    std::string dir = "/tmp/kiln-data-folder-test-" + std::to_string(::getpid()) + "-" + name;
    engine::DeleteDirectory(dir);
    engine::CreateDirectory(dir);
    return dir;
}

TEST(DataFolder, ASecondProgramOnTheSameFolderSaysSoAndExits) {
    const std::string out = FreshDir("second");
    // Must stay alive across RunPlay, or the second program would find the folder free.
    auto first = kiln::app::ClaimDataFolder(out);  // the program already running
    ASSERT_TRUE(first);
    testing::internal::CaptureStderr();
    EXPECT_EQ(kiln::app::RunPlay({"--headless", "--out", out}), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("another Kiln"), std::string::npos) << err;
    EXPECT_NE(err.find(out), std::string::npos) << err;
    EXPECT_FALSE(engine::DirectoryExists(engine::Paths::Combine(out, "data"))) << "the second program wrote nothing";
    first.reset();
    engine::DeleteDirectory(out);
}

TEST(DataFolder, ClaimingTheFolderRemovesWhatAnInterruptedWriteLeft) {
    const std::string dir = FreshDir("stale");
    ASSERT_TRUE(engine::CreateDirectory(dir + "/.pad"));
    const std::string stale = dir + "/.pad/.cat.dat.kilntmp.99.0";
    ASSERT_TRUE(engine::WriteAllText(stale, "1,2,3,4\n"));
    // Moves both file times back by 60 s, so the file doesn't look as if it were being written
    // right now.
    struct timeval old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimes(stale.c_str(), old), 0);
    auto lock = kiln::app::ClaimDataFolder(dir);
    ASSERT_TRUE(lock);
    EXPECT_FALSE(engine::Exists(stale));
    lock.reset();
    engine::DeleteDirectory(dir);
}

}  // namespace
