#pragma once
// The look of one detected plane: a translucent dotted fill over the plane's boundary polygon
// with a bright edge. It follows its plane as the engine grows it, and removes itself when the
// plane is swallowed by another (a merge) or no longer known.
//
// Registered as the template "AR/PlaneVisualizer"; WorldARController makes one per new plane.
#include <memory>
#include <vector>

#include "engine/ar/ar_types.h"
#include "engine/core/component.h"

namespace engine {
class Mesh;
namespace ar {
class AREngine;
}
}  // namespace engine

namespace kiln {

class ARPlaneVisualizer : public engine::Component {
public:
    static constexpr const char* kTemplate = "AR/PlaneVisualizer";
    static void RegisterTemplate();

    std::shared_ptr<engine::ar::AREngine> arEngine;
    engine::ar::TrackableId planeId = 0;

    // Rebuilds the mesh from the plane when it changed; false when the plane is gone.
    bool Refresh();
    void LateUpdate() override;

    // The fill and edge of a polygon (plane coordinates x-z), for the mesh and for tests.
    static std::shared_ptr<engine::Mesh> BuildMesh(const std::vector<engine::Vector2>& polygon);

private:
    std::vector<engine::Vector2> shown_;
    engine::ar::Pose shownPose_;
};

}  // namespace kiln
