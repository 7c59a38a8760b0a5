#pragma once
// A painting scene reduced to what the camera rig and the gesture routing see: the rig as the
// scene builder makes it, a model root with one 10-unit voxel box on the voxel layer, a plate
// on the default layer between the camera and the model (voxel rays must pass it), a fake
// painting controller and a fake tutorial.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/gestures.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "input/frame_rate_rule.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"
#include "input/painting_camera_rig.h"
#include "input/painting_gesture_router.h"
#include "input/painting_gesture_target.h"
#include "input/zoom_rig.h"

namespace kiln::testing {

using engine::Vector2;
using engine::Vector3;

// The painting controller as the routing sees it: flags to set, calls recorded.
class FakeGame : public PaintingGestureTarget {
public:
    bool tapping = true;
    bool toolMode = false;
    bool allFinished = false;
    bool dragPainting = false;
    bool loaded = true;
    bool inTutorial = false;
    bool arPreview = false;
    bool longPressPaints = true;  // the pressed voxel has the selected colour and is unpainted

    int taps = 0;
    int intercepted = 0;
    int longPresses = 0;
    int dragEnds = 0;
    std::vector<Vector2> dragPoints;

    bool IsTappingEnabled() const override { return tapping; }
    bool IsToolModeOn() const override { return toolMode; }
    bool IsAllColorFinished() const override { return allFinished; }
    bool IsDragPainting() const override { return dragPainting; }
    bool IsModelLoaded() const override { return loaded; }
    bool IsInTutorial() const override { return inTutorial; }
    bool IsARPreviewActive() const override { return arPreview; }
    void OnTapVoxel(const engine::RaycastHit&) override { ++taps; }
    void OnTapIntercepted(const engine::RaycastHit&) override { ++intercepted; }
    void OnLongPressVoxel(const engine::RaycastHit&) override {
        ++longPresses;
        if (!longPressPaints) return;
        dragPoints.clear();
        dragPainting = true;
        PaintingGestureRouter::Instance->StartDragPainting();
    }
    void OnDragPaintPoint(Vector2 p) override { dragPoints.push_back(p); }
    void OnDragPaintEnded() override {
        ++dragEnds;
        dragPainting = false;
    }
};

class FakeTutorial : public GestureTutorial {
public:
    bool tap = true, sweep = true, rotate = true, move = true, zoom = true, complete = false;
    int zoomFinished = 0, rotateChecks = 0, moveFinished = 0;

    bool EnableTap() const override { return tap; }
    bool EnableSweep() const override { return sweep; }
    bool EnableRotate() const override { return rotate; }
    bool EnableMove() const override { return move; }
    bool EnableZoom() const override { return zoom; }
    bool IsComplete() const override { return complete; }
    void FinishZoomTutotial() override { ++zoomFinished; }
    void CheckIfRotateFinished() override { ++rotateChecks; }
    void FinishMoveTutotial() override { ++moveFinished; }
};

inline const char* kRigScene = "InputRigTest";

// The world of one test: a harness with the rig scene loaded and the fakes registered.
class RigWorld {
public:
    explicit RigWorld(engine::HarnessOptions options = {}) : h(options) {
        engine::SceneManager::RegisterScene(kRigScene, [this](engine::Scene&) {
            rig = BuildPaintingCameraRig();
            model = engine::GameObject::Create("model");
            engine::GameObject* voxel = engine::GameObject::Create("Voxel (0, 0, 0)", &model->transform());
            voxel->SetLayer(PaintingGestureRouter::kVoxelLayer);
            voxel->AddComponent<engine::BoxCollider>()->SetSize({10, 10, 10});
            engine::GameObject* plate = engine::GameObject::Create("plate");
            plate->transform().SetPosition({0, 0, -12});
            plate->AddComponent<engine::BoxCollider>()->SetSize({400, 400, 1});
        });
        h.LoadScene(kRigScene);
        PaintingGestureTarget::Register(&game);
    }

    // Frames a voxel model of this size, as the painting controller does after loading, and
    // lets the canned move settle.
    void Frame3D(engine::Vector3Int size = {10, 10, 10}, double settle = 2.0) {
        gm()->ResetCamera(model, false, size);
        h.RunFor(settle);
    }
    void Frame2D(float width, double settle = 2.0) {
        gm()->ResetMainCamera2D(model, width, width);
        h.RunFor(settle);
    }

    GestureManager* gm() const { return rig.gestureManager; }
    OrbitRig* orbit() const { return rig.orbit; }
    ZoomRig* zoom() const { return rig.zoom; }
    engine::Camera* cam() const { return rig.mainCamera; }
    engine::GestureDriver& fingers() { return h.gestures(); }
    Vector2 ScreenOf(Vector3 world) const {
        Vector3 s = cam()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vector2 ModelOnScreen() const { return ScreenOf(model->transform().position()); }
    static Vector2 Center() { return {540, 960}; }
    static float PixelsPerCm() { return engine::CmToPixels(1.0f); }
    static int Fps() { return engine::Application::targetFrameRate(); }

    FakeTutorial& UseTutorial() {
        tutorialHolder = std::make_unique<FakeTutorial>();
        GestureTutorial::Register(tutorialHolder.get());
        return *tutorialHolder;
    }

    engine::Harness h;
    PaintingCameraRig rig;
    engine::GameObject* model = nullptr;
    FakeGame game;
    std::unique_ptr<FakeTutorial> tutorialHolder;
};

class RigTest : public ::testing::Test, public RigWorld {};

}  // namespace kiln::testing
