#pragma once
// The painting scene with the AR preview joined on the simulated AR engine, played the way a
// player does: the host reports the channel that offers the preview, the player presses the
// AR button, waits for a surface, taps it and goes on painting in the room.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ar/ar_preview.h"
#include "ar/hw_ar_controller.h"
#include "ar/world_ar_controller.h"
#include "capture/painting_capture.h"
#include "painting/completion_scene.h"
#include "engine/ar/simulated_ar_engine.h"
#include "engine/ar/unsupported_ar_engine.h"
#include "engine/render/camera.h"
#include "tests/painting/scene_test_support.h"

namespace kiln::testing {

inline constexpr const char* kARButton = "Canvas/InGame/CameraButtons/AR";

class ARScene : public PaintingScene {
protected:
    std::shared_ptr<engine::ar::SimulatedAREngine> ar = std::make_shared<engine::ar::SimulatedAREngine>();

    // The whole game with the simulated phone as its AR engine.
    GameFeatures Features() const override {
        GameFeatures f = PaintingScene::Features();
        f.arEngine = ar;
        return f;
    }
    void SetUp() override {
        PaintingScene::SetUp();
        h.host().Answer("IsHUAWEIChannel", engine::HostValue(true));
    }

    // A 4 x 3 flat model of three colours (12 voxels), 3 voxels tall.
    std::string WriteFlag() {
        return WriteModel("flag", FlatModel({
                                      "1122",
                                      "1552",
                                      "1122",
                                  }));
    }

    HWARController& arc() { return *HWARController::instance; }
    WorldARController& world() { return *arc().worldController; }
    engine::Transform& root() { return gc().modelRoot->transform(); }

    // Where a world point shows for the phone's pose (screen pixels, origin bottom-left).
    engine::Vector2 OnScreen(const engine::Vector3& world) {
        auto p = ar->WorldToScreen(world);
        EXPECT_TRUE(p.has_value());
        return p.value_or(engine::Vector2{});
    }
    engine::Vector2 TableMiddle() { return OnScreen(engine::ar::SimulatedRoom::TableCenter()); }

    bool WaitForPlanes() {
        return h.RunUntil([this] { return ar->GetPlane(engine::ar::SimulatedAREngine::kTablePlane) != nullptr; }, 3.0);
    }
    // Opens the model, presses AR, waits for the table and taps its middle.
    void PlaceOnTable(const std::string& model) {
        ASSERT_TRUE(OpenAndWait(model));
        Settle(1.5);
        ASSERT_TRUE(h.Click(kARButton));
        ASSERT_TRUE(WaitForPlanes());
        h.RunFor(0.6);  // the table patch grows to the whole top
        h.gestures().Tap(TableMiddle());
        h.RunFor(0.1);
        ASSERT_TRUE(world().isModelPlaced);
    }

    // The screen point where the AR camera sees this voxel first, none when it is hidden.
    std::optional<engine::Vector2> ARScreenPointOf(MVVoxel v) {
        engine::GameObject* go = Voxel(v.x, v.y, v.z);
        engine::Camera* cam = arc().arCamera.get();
        if (!go || !cam) return std::nullopt;
        const engine::Vector3 s = cam->WorldToScreenPoint(go->transform().position());
        const engine::Vector2 p{s.x, s.y};
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast(cam->ScreenPointToRay({p.x, p.y, 0}), hit, 1000, 512) || hit.gameObject() != go)
            return std::nullopt;
        if (!engine::UiTesting::PathAt(p).empty()) return std::nullopt;
        return p;
    }

    int PlaneVisuals() {
        int n = 0;
        for (engine::Transform* t : arc().ARDevice->transform().children())
            if (t->gameObject().name() == "PlaneVisualizer" && t->gameObject().activeInHierarchy()) ++n;
        return n;
    }
};

}  // namespace kiln::testing
