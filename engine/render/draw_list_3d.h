#pragma once
// Camera-facing quads in the world (particles): each frame's billboards, drawn by every camera
// whose culling mask includes the billboard's layer, after the scene's geometry, sorted far to
// near, tested against depth but not writing it.
//
// Like the overlay, the list of a runtime (BillboardDrawList()) is cleared at the start of
// every frame; submit during the frame before the render point.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list_2d.h"

namespace engine {

class Texture;

struct Billboard {
    Vector3 position;                     // world-space centre
    Vector2 size{1, 1};                   // world units
    float rotation = 0;                   // degrees, about the view direction
    Color32 color{255, 255, 255, 255};
    Rect uvRect{0, 0, 1, 1};
    const Texture* texture = nullptr;     // null: white
    int layer = 0;
    BlendMode2D blend = BlendMode2D::Alpha;
};

class DrawList3D {
public:
    void Add(const Billboard& b) { items_.push_back(b); }
    void Clear() { items_.clear(); }
    bool empty() const { return items_.empty(); }
    const std::vector<Billboard>& items() const { return items_; }

private:
    std::vector<Billboard> items_;
};

// The billboard list of the current runtime's renderer.
DrawList3D& BillboardDrawList();

}  // namespace engine
