#pragma once
// The pictures of the share panel and the island buttons, drawn in code: save, share, copy
// tags, home, next model, island, the promotion's gift, a back arrow and the recording dot.
#include <memory>

namespace engine {
class Sprite;
}

namespace kiln::CompletionArt {

std::shared_ptr<engine::Sprite> Save();
std::shared_ptr<engine::Sprite> Share();
std::shared_ptr<engine::Sprite> CopyTags();
std::shared_ptr<engine::Sprite> Home();
std::shared_ptr<engine::Sprite> Next();
std::shared_ptr<engine::Sprite> Island();
std::shared_ptr<engine::Sprite> Gift();
std::shared_ptr<engine::Sprite> Back();
std::shared_ptr<engine::Sprite> RecordingDot();
// The share panel's camera button (the high-resolution screenshot).
std::shared_ptr<engine::Sprite> Camera();
// The share panel's photo-sharing app button: a rounded square frame with a lens and a dot.
std::shared_ptr<engine::Sprite> PhotoApp();

}  // namespace kiln::CompletionArt
