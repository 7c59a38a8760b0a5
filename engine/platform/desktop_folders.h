#pragma once
// The desktop's data folders:
//   persistent  $KILN_DATA_DIR, else $XDG_DATA_HOME/kiln, else ~/.local/share/kiln
//   temporary   $KILN_TEMP_DIR, else $XDG_CACHE_HOME/kiln, else ~/.cache/kiln
//   media       $KILN_MEDIA_DIR alone when set, else the user's videos and pictures folders
//               from $XDG_CONFIG_HOME/user-dirs.dirs (else ~/.config/user-dirs.dirs),
//               falling back to ~/Videos and ~/Pictures
#include <string>

#include "engine/io/paths.h"

namespace engine {

// As computed from the current environment and files.
FolderRoots DesktopFolderRoots();
// The user's home folder: $HOME, else the password database entry, else "/tmp".
std::string HomeFolder();
// Makes the desktop folders the defaults of Paths (the program does this first thing).
void UseDesktopFolders();

}  // namespace engine
