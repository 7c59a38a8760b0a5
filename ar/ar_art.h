#pragma once
// The AR preview's pictures, drawn in code: the AR button's icon (a cube inside a viewfinder)
// and its back icon (an arrow), both in the interface's ink.
#include <memory>

namespace engine {
class Sprite;
}

namespace kiln::ARArt {

std::shared_ptr<engine::Sprite> ARIcon();
std::shared_ptr<engine::Sprite> BackIcon();

}  // namespace kiln::ARArt
