#pragma once
// The confetti of a finished model, drawn over the interface: a burst from the top of the
// screen, and (for voxel models) two more from the lower left and right corners. Activating
// the object plays it; each burst is a ConfettiBurst of small spinning paper strips that fly
// out, fall, flutter and fade.
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
class RectTransform;
class UiImage;
}  // namespace engine

namespace kiln {

class ConfettiBurst : public engine::Component {
public:
    int count = 40;
    // Launch direction (degrees from straight up, clockwise positive) and spread.
    float direction = 0;
    float spread = 30;
    engine::Vector2 speed{900, 1700};  // design units per second
    float gravity = 1800;
    float lifetime = 2.4f;
    std::vector<engine::Color> colors;

    void OnEnable() override;
    void Update() override;
    int liveCount() const;

private:
    struct Piece {
        engine::Ref<engine::RectTransform> rect;
        engine::Ref<engine::UiImage> image;
        engine::Vector2 velocity;
        float spin = 0, angle = 0, age = 0, flutter = 0;
        engine::Color color;
    };
    void Launch();
    std::vector<Piece> pieces_;
    std::minstd_rand rng_{12345};
};

class PaintCompleteParticle : public engine::Component {
public:
    engine::Ref<engine::GameObject> leftChildCofettiParticle;
    engine::Ref<engine::GameObject> rightChildCofettiParticle;

    // The corner bursts take part (voxel models) or not (pictures).
    void ShowSides(bool show);
};

}  // namespace kiln
