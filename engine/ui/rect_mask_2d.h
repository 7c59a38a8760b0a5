#pragma once
// Clips everything below the object (drawing and pointer hits) to the object's rectangle, as a
// scroll view's viewport does. Masks inside masks clip to the intersection.
#include "engine/ui/ui_component.h"

namespace engine {

class RectMask2D : public UiComponent {
public:
    RectMask2D() : UiComponent(Kind::Mask) {}
};

}  // namespace engine
