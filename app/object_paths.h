#pragma once
// Paths of the interface objects on screen, for messages that name one: what a script meant when
// the path it clicks does not exist.
#include <string>
#include <vector>

namespace kiln::app {

// Every active interface object of the current scene by path ("Canvas/InGame/TopBar/Back").
std::vector<std::string> InterfacePaths();
// Up to `count` of those closest to `wanted` (fewest edits first).
std::vector<std::string> NearestInterfacePaths(const std::string& wanted, size_t count = 5);

}  // namespace kiln::app
