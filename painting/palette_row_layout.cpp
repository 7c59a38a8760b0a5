/*
 * Each pass gives the active children their slots in child order and calls a setter only when a
 * value differs, so a settled row is not rewritten every frame.
 */
#include "painting/palette_row_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace kiln {

void PaletteRowLayout::Layout() {
    int i = 0;
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        auto* rt = child->gameObject().GetComponent<engine::RectTransform>();
        if (!rt) continue;
        const engine::Vector2 anchor{0, 0.5f};
        if (rt->anchorMin() != anchor || rt->anchorMax() != anchor) rt->SetAnchors(anchor, anchor);
        const engine::Vector2 at{padding + stride * (float(i) + 0.5f), 0};
        if (rt->anchoredPosition() != at) rt->SetAnchoredPosition(at);
        // Skipped children take no slot, leaving no gap.
        ++i;
    }
}

}  // namespace kiln
