#pragma once
// The pictures of the tool panel, drawn in code: the bomb, the paint bucket, the hint's
// magnifier with a spark, and the tail of a word bubble. Anti-aliased signed-distance shapes in
// the painting scene's colours; each is drawn once and kept.
#include <memory>

namespace engine {
class Sprite;
}

namespace kiln {

class ToolArt {
public:
    static std::shared_ptr<engine::Sprite> Bomb();
    static std::shared_ptr<engine::Sprite> Bucket();
    static std::shared_ptr<engine::Sprite> Hint();
    // A white triangle pointing right (the bubble's tail towards its button).
    static std::shared_ptr<engine::Sprite> BubbleTail();
};

}  // namespace kiln
