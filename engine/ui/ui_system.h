#pragma once
// The interface's engine service: keeps the canvases fitted to the screen, steps the animators
// after Update, refreshes the widget tints, and at render time walks every canvas in drawing
// order and hands the triangles to the screen overlay.
//
// A frame whose fingerprint (everything the triangles are made from: screen size, activity,
// places, sibling order, group alphas, masks, each graphic's rectangle and look) equals the last
// one's hands the overlay last frame's triangles again instead of building them.
//
// The walk is also what pointer hits use (EventSystem): graphics are visited in drawing order
// with what the tree above them says (world matrix, canvas-group alpha, interactable and
// raycast blocking, the clip rectangle of masks, the sorting order).
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "engine/math/math.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_fingerprint.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Animator;
class Canvas;
class Graphic;
class Selectable;

struct GraphicVisit {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;       // the root canvas
    Matrix4x4 localToScreen;        // the graphic's local space to screen pixels
    float alpha = 1.0f;             // canvas groups
    bool blocksRaycasts = true;
    bool interactable = true;
    std::optional<Rect> clip;       // screen pixels
    int sortingOrder = 0;
    int sequence = 0;               // visiting order among all graphics of the walk
};

// One graphic's triangles in screen pixels, ready for the overlay.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    const Texture* texture = nullptr;
    std::vector<UiVertex> vertices;  // screen pixels, final colours
    std::vector<uint32_t> indices;
    std::optional<Rect> clip;
    int sortingOrder = 0;
};

class UiSystem : public System {
public:
    static constexpr int kOrder = 900;  // render: before the renderer draws the overlay
    int order() const override { return kOrder; }

    // The current runtime's interface system (created on first use).
    static UiSystem& Get();

    void OnFrameBegin() override;
    void OnAfterUpdate() override;
    void OnAfterLateUpdate() override;
    // Submits the canvases to the renderer's overlay, when the runtime has a renderer.
    void OnRender() override;

    // Canvases fitted to the current screen size now (cheap when nothing changed).
    void FitCanvases();
    // Every drawable graphic in drawing order (root canvases by sorting order).
    void VisitGraphics(const std::function<void(const GraphicVisit&)>& visit);
    // The triangles of this frame in drawing order.
    std::vector<UiDrawItem> BuildDrawItems();
    // Adds them to a draw list (sort order = canvas sorting order, clipped by masks).
    void Submit(DrawList2D& list);
    // As Submit, but when nothing the triangles are made from changed since the last call
    // (Fingerprint), adds last call's triangles again instead of building them
    // (Graphics::reuseUnchangedOverlay off: builds every time).
    void SubmitUnchangedOrBuild(DrawList2D& list);
    // Writes down everything the triangles of this frame are made from.
    void Fingerprint(UiFingerprint& f);

    // Builds anyway when the fingerprint says nothing changed and counts the frames where the
    // triangles kept differ from the ones built (for tests of the fingerprint).
    bool verifyKept = false;
    int64_t keptMismatches() const { return keptMismatches_; }
    // Frames whose triangles were kept from the frame before.
    int64_t keptFrames() const { return keptFrames_; }

    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(Selectable* s);
    void Unregister(Selectable* s);
    void Register(Animator* a);
    void Unregister(Animator* a);

    std::vector<Canvas*> rootCanvases();

private:
    // Every visible section of every graphic in drawing order, in screen pixels:
    // emit(visit, texture, vertices, indices).
    template <typename Emit>
    void ForEachSection(Emit&& emit);

    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<Ref<Animator>> animators_;
    UiFingerprint fingerprint_, previous_;
    DrawList2D built_;   // the triangles of the last build
    bool builtValid_ = false;
    int64_t keptMismatches_ = 0;
    int64_t keptFrames_ = 0;
};

}  // namespace engine
