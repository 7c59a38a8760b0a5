/*
 * Walks from an object up through its parents, combining the enabled groups it meets: alphas
 * multiply, so 0.5 under 0.5 gives 0.25, while one false flag settles the result.
 */
#include "engine/ui/canvas_group.h"

#include "engine/core/game_object.h"

namespace engine {

CanvasGroup::Effect CanvasGroup::EffectAt(const GameObject& go) {
    Effect e;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().components()) {
            auto* g = detail::ComponentCast<CanvasGroup>(c.get());
            if (!g || !g->enabled() || g->destroyRequested()) continue;
            e.alpha *= g->alpha;
            e.interactable = e.interactable && g->interactable;
            e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
            // Stops only after this object's remaining components, whose groups still count.
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return e;
}

}  // namespace engine
