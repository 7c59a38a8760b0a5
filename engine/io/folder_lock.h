#pragma once
// One program per data folder. The lock is an advisory lock on the file "kiln.lock" in the
// folder, held for as long as the FolderLock lives; the system drops it when the process
// ends in any way (a crash or kill -9 included), so a stale lock never blocks a later start.
#include <memory>
#include <string>

namespace engine {

class FolderLock {
public:
    static constexpr const char* kLockFileName = "kiln.lock";

    // Takes the folder's lock (creating the folder when missing). Null when another program
    // holds it or the lock file cannot be made; `why` then says which (with the holder's
    // process id when it is known).
    static std::unique_ptr<FolderLock> Acquire(const std::string& folder, std::string* why = nullptr);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    const std::string& folder() const { return folder_; }

private:
    FolderLock(std::string folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
    std::string folder_;
    int fd_ = -1;
};

}  // namespace engine
