#pragma once
// What renderers hand the Graphics system for one camera: draw items, sorted by queue (then
// sorting order, then material for opaque items or distance, far to near, for transparent
// ones) and drawn by their renderer.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {

class Camera;
class Material;
class Renderer;
struct ShaderProgram;

struct DrawItem {
    Renderer* renderer = nullptr;
    const Material* material = nullptr;
    int queue = 0;
    int sortingOrder = 0;
    float distance = 0;  // from the camera, for transparent sorting
    uint32_t sub = 0;    // the renderer's own index of the draw
};

// The state a draw needs, valid while a camera renders.
struct DrawContext {
    const Camera* camera = nullptr;
    Matrix4x4 view, projection, viewProjection;
    Vector3 cameraPosition;
    int drawIndex = 0;  // the item being drawn, in drawing order
    // What the last mesh draw left bound (its program with the camera's matrix, its material's
    // values, its render states) and at which item; a draw right after it with the same
    // material need not bind them again.
    mutable const Material* boundMaterial = nullptr;
    mutable const ShaderProgram* boundProgram = nullptr;
    mutable int boundAtDraw = -2;
};

struct RenderQueueBuilder {
    std::vector<DrawItem> items;
    void Add(const DrawItem& item) { items.push_back(item); }
};

// Counters of the frames drawn since the last Reset (for tests and benchmarks).
struct RenderStats {
    int64_t drawCalls = 0;
    int64_t instancesDrawn = 0;
    int64_t trianglesDrawn = 0;
    int64_t bytesUploaded = 0;       // vertex and instance data sent to the GPU
    int64_t instancesRefreshed = 0;  // instance records rebuilt from their objects
    int64_t camerasRendered = 0;
    // Seconds spent inside the driver's draw calls. On a software renderer (llvmpipe) these
    // calls run the emulated GPU's vertex stage on the calling thread; the engine's own CPU
    // time of a frame is the frame's time less this.
    double drawCallSeconds = 0;
    // The part of drawCallSeconds spent drawing the screen overlay (the interface).
    double overlayDrawCallSeconds = 0;
    // Times the interface built its triangles (not kept from the frame before), and times the
    // overlay's triangles were sent to the GPU (not kept there from the frame before).
    int64_t interfaceBuilds = 0;
    int64_t overlayUploads = 0;
    // Seconds the interface took to hand its triangles to the overlay (UiSystem::OnRender), and
    // seconds the overlay's draw took outside the draw calls (batching, upload, states).
    double interfaceSeconds = 0;
    double overlayCpuSeconds = 0;
    // Frames the loop drew (Graphics::OnRender), frames kept from the frame before because
    // nothing drawn had changed, and (with Graphics::verifyKeptFrames) kept frames whose fresh
    // drawing differed from the kept one.
    int64_t framesDrawn = 0;
    int64_t framesKept = 0;
    int64_t keptFrameMismatches = 0;
    void Reset() { *this = {}; }
};

}  // namespace engine
