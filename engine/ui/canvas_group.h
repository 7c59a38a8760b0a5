#pragma once
// Fades and locks a whole subtree: alpha multiplies the alpha of every graphic below (groups
// below groups multiply again); interactable = false makes every selectable below
// non-interactable; blocksRaycasts = false lets the pointer pass through everything below.
// ignoreParentGroups starts afresh from this group. A disabled group has no effect.
#include "engine/ui/ui_component.h"

namespace engine {

class CanvasGroup : public UiComponent {
public:
    CanvasGroup() : UiComponent(Kind::CanvasGroup) {}
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined effect of the enabled groups on `go` and above it.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectAt(const GameObject& go);
};

}  // namespace engine
