/*
 * Builds sprites with fallbacks for an empty rectangle or scale, and converts their pixel
 * rectangle to texture coordinates.
 */
#include "engine/ui/sprite.h"

#include "engine/render/texture.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot, float ppu,
                                       Vector4 border) {
    auto s = std::make_shared<Sprite>();
    // Must come before the move below, which empties `texture`.
    if (texture && (rect.width <= 0 || rect.height <= 0)) rect = {0, 0, float(texture->width()), float(texture->height())};
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    s->pixelsPerUnit = ppu > 0 ? ppu : 100.0f;
    s->border = border;
    return s;
}

Rect Sprite::uvRect() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 0, 1, 1};
    float w = float(texture->width()), h = float(texture->height());
    // In a 256 by 256 texture, {64, 0, 64, 128} becomes {0.25, 0, 0.25, 0.5}.
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace engine
