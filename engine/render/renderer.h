#pragma once
// What draws into cameras: the Renderer base (registered with the Graphics system while
// enabled and active), MeshFilter + MeshRenderer for ordinary meshes.
#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/render_queue.h"

namespace engine {

class Camera;
class Material;
class Mesh;

class Renderer : public Component {
public:
    // Draw order among items of the same queue (lower first).
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // For the Graphics system: adds this renderer's draws for `camera`.
    virtual void Collect(const Camera& camera, RenderQueueBuilder& out) = 0;
    // Draws one of the items it collected.
    virtual void Draw(const DrawContext& ctx, const DrawItem& item) = 0;
    // What of its look lies in plain fields that no call reports changed (a mesh filter's
    // mesh): the renderer compares it between frames before keeping a frame.
    virtual uint64_t LookKey() const { return uint64_t(sortingOrder); }

protected:
    bool registered_ = false;

private:
    friend class Graphics;
    int32_t listIndex_ = -1;  // place in the graphics system's list while registered
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Renderer {
public:
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    // World-space bounds of the mesh (a point at the object when it has no mesh).
    Bounds bounds() const;

    void Collect(const Camera& camera, RenderQueueBuilder& out) override;
    void Draw(const DrawContext& ctx, const DrawItem& item) override;
    uint64_t LookKey() const override;

private:
    std::shared_ptr<Material> material_;
};

}  // namespace engine
