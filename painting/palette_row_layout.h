#pragma once
// Lays the children of a row out left to right, `stride` apart, the first `padding` from the
// left edge, centred vertically: the palette bar's toggles and the switch bar's colours.
#include "engine/core/component.h"

namespace kiln {

class PaletteRowLayout : public engine::Component {
public:
    float stride = 162.0f;
    float padding = 15.0f;

    void Layout();
    void LateUpdate() override { Layout(); }
};

}  // namespace kiln
