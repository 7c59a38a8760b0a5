#pragma once
// A texture drawn into the rectangle as it is (a model's thumbnail, a render texture), with the
// texture rectangle uvRect (x, y, width, height in 0..1).
#include <memory>

#include "engine/math/geometry.h"
#include "engine/ui/graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Rect uvRect{0, 0, 1, 1};

    // Sizes the rectangle to the texture's pixel size.
    void SetNativeSize();
    void PopulateMesh(UiMesh& mesh) const override;
    void AddLook(UiFingerprint& f) const override;
};

}  // namespace engine
