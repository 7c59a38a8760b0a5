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
    void Reset() { *this = {}; }
};

}  // namespace engine
