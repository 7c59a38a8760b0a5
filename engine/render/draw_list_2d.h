#pragma once
// The screen overlay: textured, coloured triangles in screen pixels that the interface layer
// submits every frame and the renderer draws after all cameras.
//
// Coordinates: screen pixels with the origin at the BOTTOM-LEFT corner of the screen and y
// pointing up, the same space as Camera screen points (WorldToScreenPoint, ScreenPointToRay)
// and touch positions. The screen is Screen::width() x Screen::height() pixels (the frame that
// is being drawn).
//
// Each command draws triangles with one texture (null = plain white, so the vertex colour is
// the result), optionally clipped to a rectangle (screen pixels, same origin), with a sort
// order. Commands draw in ascending sort order; commands of the same sort order draw in the
// order they were added. Colour = texture sample x vertex colour, blended over what is below
// (alpha blending, or additive). Nothing is culled: either winding shows.
//
// Lifetime: the overlay list of a runtime (OverlayDrawList()) is cleared at the start of every
// frame, so what was submitted during a frame stays in place until the next frame begins and a
// capture taken between frames shows it. Submit during the frame, before the renderer's
// OnRender (from Update, LateUpdate, a system's OnAfterLateUpdate, or an OnRender of a system
// whose order() is below Graphics::kOrder). A texture must stay alive until the list is
// cleared.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/vector.h"

namespace engine {

class Texture;

struct Vertex2D {
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 uv;        // texture coordinates, (0, 0) = bottom-left of the texture
    Color32 color{255, 255, 255, 255};
};

enum class BlendMode2D : uint8_t { Alpha, Additive };

class DrawList2D {
public:
    struct Command {
        const Texture* texture = nullptr;  // null: white
        std::optional<Rect> clip;          // screen pixels; none: the whole screen
        int sortOrder = 0;
        BlendMode2D blend = BlendMode2D::Alpha;
        uint32_t firstIndex = 0;           // into indices()
        uint32_t indexCount = 0;           // a multiple of 3
        uint32_t sequence = 0;             // submission number, for stable ordering
    };

    // Triangles: every three indices (into `vertices`) make one. Indices out of range drop the
    // whole submission with a log line. Consecutive submissions with the same texture, clip,
    // sort order and blend join one command.
    void AddTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                      const Texture* texture = nullptr, int sortOrder = 0,
                      std::optional<Rect> clip = std::nullopt, BlendMode2D blend = BlendMode2D::Alpha);
    // An axis-aligned rectangle with the texture rectangle `uvRect` (u, v, width, height).
    void AddQuad(const Rect& rect, const Rect& uvRect, Color32 color, const Texture* texture = nullptr,
                 int sortOrder = 0, std::optional<Rect> clip = std::nullopt, BlendMode2D blend = BlendMode2D::Alpha);
    // Four corners in order (bottom-left, bottom-right, top-right, top-left), any shape.
    void AddQuad(const Vertex2D (&corners)[4], const Texture* texture = nullptr, int sortOrder = 0,
                 std::optional<Rect> clip = std::nullopt, BlendMode2D blend = BlendMode2D::Alpha);

    // Adds everything in `other` after what is here, as if its submissions were made again here
    // (its first command joins the last one here when their looks match).
    void Append(const DrawList2D& other);
    // The same vertices, indices and commands (submission numbers included).
    bool SameAs(const DrawList2D& other) const;

    void Clear();
    bool empty() const { return commands_.empty(); }

    const std::vector<Vertex2D>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    const std::vector<Command>& commands() const { return commands_; }
    // Indices into commands() in drawing order (sort order, then submission).
    std::vector<uint32_t> DrawOrder() const;

    // Draws for the commands, fewer than the commands: a command joins an earlier draw of the
    // same texture, clip, sort order and blend when nothing drawn in between overlaps it, so
    // every pixel still sees its triangles in submission order. `indices` receives the index
    // list the draws refer to.
    struct Draw {
        const Texture* texture = nullptr;
        std::optional<Rect> clip;
        BlendMode2D blend = BlendMode2D::Alpha;
        uint32_t firstIndex = 0;  // into `indices`
        uint32_t indexCount = 0;
    };
    std::vector<Draw> Batched(std::vector<uint32_t>& indices) const;

private:
    std::vector<Vertex2D> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Command> commands_;
    uint32_t nextSequence_ = 0;
};

// The overlay list of the current runtime's renderer (creating the renderer if needed).
DrawList2D& OverlayDrawList();

}  // namespace engine
