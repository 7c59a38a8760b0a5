#pragma once
// The common base of the components the interface walk looks at on every object it visits
// (canvases, canvas groups, masks, graphics): one cast and a tag instead of a cast per kind.
#include "engine/core/component.h"

namespace engine {

class UiComponent : public Component {
public:
    enum class Kind { Canvas, CanvasGroup, Mask, Graphic };
    explicit UiComponent(Kind kind) : kind_(kind) {}
    Kind uiKind() const { return kind_; }

private:
    Kind kind_;
};

}  // namespace engine
