#pragma once
// A picture for images: a rectangle of a texture (in texture pixels, origin bottom-left), the
// borders of its unstretched edges for nine-slice drawing (left, bottom, right, top, in
// pixels) and its pixels per unit (100 means one texture pixel per design unit at native size).
#include <memory>
#include <string>

#include "engine/math/geometry.h"
#include "engine/math/vector.h"

namespace engine {

class Texture2D;

class Sprite {
public:
    std::string name;
    std::shared_ptr<Texture2D> texture;
    Rect rect;              // texture pixels
    Vector4 border;         // left, bottom, right, top (texture pixels)
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;

    // The whole texture when `rect` is empty.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect = {},
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          Vector4 border = {});
    // The sprite's rectangle in texture coordinates (0..1).
    Rect uvRect() const;
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

}  // namespace engine
