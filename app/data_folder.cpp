/*
 * Claims a folder by lock, reporting a refusal through Fail.
 */
#include "app/data_folder.h"

#include "app/cli.h"
#include "engine/io/file_util.h"

namespace kiln::app {

std::unique_ptr<engine::FolderLock> ClaimDataFolder(const std::string& folder) {
    std::string why;
    std::unique_ptr<engine::FolderLock> lock = engine::FolderLock::Acquire(folder, &why);
    if (!lock) {
        Fail(why + "; close it first (two programs on one folder would overwrite each other's progress)");
        return nullptr;
    }
    // Runs only under the lock, since another running program's temporary files could still be in
    // use.
    engine::RemoveStaleAtomicWriteTemps(folder);
    return lock;
}

}  // namespace kiln::app
