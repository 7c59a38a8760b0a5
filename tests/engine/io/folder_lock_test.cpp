/*
 * Checks a lock that one holder at a time can have on a folder, held for as long as the object
 * from Acquire lives. A second Acquire gives null, in this process or in a forked one, until the
 * holder destroys its object or its process ends.
 */
#include "engine/io/folder_lock.h"

#include <sys/wait.h>
#include <unistd.h>

#include "engine/io/file_util.h"
#include "io_test_support.h"

namespace engine {
namespace {

using FolderLockTest = testing_io::TempFolderTest;

TEST_F(FolderLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    const std::string folder = Path("data");
    std::unique_ptr<FolderLock> first = FolderLock::Acquire(folder);
    ASSERT_TRUE(first);
    std::string why;
    EXPECT_FALSE(FolderLock::Acquire(folder, &why));
    EXPECT_NE(why.find("already using the data folder " + folder), std::string::npos) << why;
    EXPECT_NE(why.find(std::to_string(::getpid())), std::string::npos) << why;
    // Another process is refused too.
    pid_t child = ::fork();
    // _exit skips destructors, so the child's copy of the parent's lock object is not run down,
    // and the exit code 7 reports the refusal.
    if (child == 0) ::_exit(FolderLock::Acquire(folder) ? 0 : 7);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 7);
    first.reset();
    EXPECT_TRUE(FolderLock::Acquire(folder));
}

TEST_F(FolderLockTest, AHolderThatDiedLeavesNoLockBehind) {
    const std::string folder = Path("data");
    pid_t child = ::fork();
    if (child == 0) {
        auto lock = FolderLock::Acquire(folder);
        ::_exit(lock ? 0 : 1);  // ends without letting go, as a crash would
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The lock file outlives its holder, so its mere presence must not count as locked.
    EXPECT_TRUE(Exists(Path("data/kiln.lock")));
    EXPECT_TRUE(FolderLock::Acquire(folder));
}

}  // namespace
}  // namespace engine
