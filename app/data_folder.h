#pragma once
// Taking the data folder at start: one program per folder, and what an interrupted earlier
// run left behind cleaned away.
#include <memory>
#include <string>

#include "engine/io/folder_lock.h"

namespace kiln::app {

// Takes the folder's lock, then removes the temporary files of writes a crash cut short.
// Null when another program holds the folder; the reason is then printed as the program's
// error line. Keep the result for as long as the program uses the folder.
std::unique_ptr<engine::FolderLock> ClaimDataFolder(const std::string& folder);

}  // namespace kiln::app
