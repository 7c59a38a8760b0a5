#pragma once
// Pictures the interface draws from, made in code: white rounded rectangles to slice into
// panels and buttons of any size, circles, and soft shadows. Tint them with the image colour.
// Each is made once per size and shared.
//
//   image->sprite = UiSprites::RoundedRect(32);
//   image->type = UiImage::Type::Sliced;
//   image->color = {1, 1, 1, 1};
#include <memory>

namespace engine {

class Sprite;

class UiSprites {
public:
    // Corners of `radius` pixels, anti-aliased; borders set for sliced drawing.
    static std::shared_ptr<Sprite> RoundedRect(int radius);
    // A filled disc `diameter` pixels across.
    static std::shared_ptr<Sprite> Circle(int diameter);
    // A rounded rectangle of `radius` whose edge fades out over `blur` pixels; at most `opacity`.
    static std::shared_ptr<Sprite> Shadow(int radius, int blur, float opacity = 0.35f);
};

}  // namespace engine
