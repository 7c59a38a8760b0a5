/*
 * Gives one process exclusive use of a folder through flock on a file inside it. Acquire makes the
 * folder, opens the file, takes the lock without waiting and then records its process id; the
 * returned object owns the descriptor, and closing that ends the lock.
 */
#include "engine/io/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"

namespace engine {

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string& folder, std::string* why) {
    auto refuse = [&](const std::string& reason) -> std::unique_ptr<FolderLock> {
        if (why) *why = reason;
        Log::Warning("data folder: " + reason);
        return nullptr;
    };
    if (!CreateDirectory(folder)) return refuse("cannot create the folder " + folder);
    const std::string path = Paths::Combine(folder, kLockFileName);
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return refuse("cannot open " + path + ": " + std::strerror(errno));
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK. The open above does not truncate,
    // so the loser can still read the holder's id.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        char pid[32] = {};
        ssize_t n = ::pread(fd, pid, sizeof pid - 1, 0);
        ::close(fd);
        std::string holder = n > 0 ? std::string(pid, size_t(n)) : std::string();
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
        if (err == EWOULDBLOCK)
            return refuse("another Kiln" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                          " is already using the data folder " + folder);
        return refuse("cannot lock " + path + ": " + std::strerror(err));
    }
    // The holder's process id, for the message a second program prints.
    std::string pid = std::to_string(::getpid()) + "\n";
    // Done only once the lock is held, so a refused process cannot erase the holder's id. Failure
    // is ignored: the lock does not depend on the text.
    if (::ftruncate(fd, 0) == 0) {
        ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
        (void)written;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(folder, fd));
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace engine
