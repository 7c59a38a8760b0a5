#pragma once
// The pictures of the painting scene, drawn in code at start-up: button faces with their
// icons, the completion mark, the colour-switch icons, the coin, the ground plane's soft
// square and the particles' soft dot. Shapes are anti-aliased signed-distance drawings, in
// the scene's few colours (SceneColors in shell/ui_style.h).
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "shell/ui_style.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace kiln {

class SceneArt {
public:
    // A white rounded square holding a dark left arrow (the back button).
    static std::shared_ptr<engine::Sprite> BackButton();
    // The OK button while painting (a check on the accent colour) and once everything is painted.
    static std::shared_ptr<engine::Sprite> OkPainting();
    static std::shared_ptr<engine::Sprite> OkAllPainted();
    // A white check mark (tinted by the image colour).
    static std::shared_ptr<engine::Sprite> CheckMark();
    // The colour-switch icon (a palette) open and closed.
    static std::shared_ptr<engine::Sprite> SwitchActive();
    static std::shared_ptr<engine::Sprite> SwitchInactive();
    // "Back to the palette colour": a circle crossed out.
    static std::shared_ptr<engine::Sprite> ResetColor();
    // Camera buttons.
    static std::shared_ptr<engine::Sprite> ZoomIn();
    static std::shared_ptr<engine::Sprite> ZoomOut();
    static std::shared_ptr<engine::Sprite> Flip();
    static std::shared_ptr<engine::Sprite> Coin();
    // A ring, white.
    static std::shared_ptr<engine::Sprite> Ring(int diameter, int width);
    // The outline of a rounded square `size` across (the selection border), white.
    static std::shared_ptr<engine::Sprite> RoundedFrame(int size, int radius, int width);

    // The ground plane: a white rounded square with soft edges.
    static std::shared_ptr<engine::Texture2D> PlaneTexture();
    // A soft white dot for particles.
    static std::shared_ptr<engine::Texture2D> SoftDot();
};

}  // namespace kiln
