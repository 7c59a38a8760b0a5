#pragma once
// The painting scene with its tools, played the way a player does (see
// tests/painting/scene_test_support.h): the tool panel is part of "Main", tool buttons are
// pressed by path, voxels are tapped at their screen points.
#include "tests/painting/scene_test_support.h"

#include <map>
#include <set>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/instance_batch.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"
#include "shell/res_mgr.h"
#include "tools/combo_controller.h"
#include "tools/prop_button.h"
#include "tools/property_manager.h"
#include "tools/tool_counts.h"
#include "tools/tool_controller.h"
#include "tools/tool_services.h"

namespace kiln::testing {

inline constexpr const char* kToolPanel = "Canvas/InGame/ToolPanel";
inline constexpr const char* kBombButton = "Canvas/InGame/ToolPanel/BombButton";
inline constexpr const char* kBucketButton = "Canvas/InGame/ToolPanel/BucketButton";
inline constexpr const char* kHintButton = "Canvas/InGame/ToolPanel/HintButton";
inline constexpr const char* kComboPanel = "Canvas/InGame/ComboPanel";
inline constexpr const char* kPaintMask = "Canvas/PaintMask";

class ToolScene : public PaintingScene {
public:
    explicit ToolScene(engine::HarnessOptions options = {}) : PaintingScene(std::move(options)) {}

protected:

    ToolController& tools() { return *ToolController::Instance; }
    int Remaining(int c) { return (*gc().voxelDataModel->colorCountArray)[size_t(c)]; }
    // The voxel shows painted (its material is the painted one).
    bool Painted(MVVoxel v) {
        engine::GameObject* go = Voxel(v.x, v.y, v.z);
        auto* instance = go ? go->GetComponent<engine::VoxelInstance>() : nullptr;
        return instance && instance->material() == gc().correctMat;
    }
    std::vector<MVVoxel> AllVoxels() {
        std::vector<MVVoxel> out;
        for (engine::Transform* t : gc().modelRoot->transform().children())
            if (auto* v = t->gameObject().GetComponent<MVVoxModelVoxel>()) out.push_back(v->voxel);
        return out;
    }
    // Opens the model, lets the reveal end and zooms in a little (numbers shown, model in view).
    void OpenAndZoom(const std::string& path) {
        ASSERT_TRUE(OpenAndWait(path));
        Settle(1.5);
        PinchZoom(0.5f);
    }
    bool Interactable(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        auto* s = go ? go->GetComponent<engine::Selectable>() : nullptr;
        return s && s->IsInteractable();
    }
    PropButton* Look(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        return go ? go->GetComponent<PropButton>() : nullptr;
    }
    // Frames at the harness rate for `seconds`, noting for each voxel the game time of the
    // first frame in which it shows painted.
    std::map<MVVoxel, float> RecordPaintTimes(const std::vector<MVVoxel>& voxels, double seconds) {
        std::map<MVVoxel, float> when;
        const int frames = int(seconds * h.options().framesPerSecond + 0.5);
        for (int i = 0; i < frames; ++i) {
            h.Step();
            for (MVVoxel v : voxels)
                if (!when.count(v) && Painted(v)) when[v] = engine::Time::time();
        }
        return when;
    }
    // The setThinkTrackEvent calls of this event name, their properties as text.
    std::vector<std::string> Events(const std::string& name) {
        std::vector<std::string> out;
        for (const engine::HostCall& c : h.host().Calls("setThinkTrackEvent"))
            if (!c.args.empty() && c.args[0].AsString() == name)
                out.push_back(c.args.size() > 1 ? c.args[1].AsString() : std::string());
        return out;
    }
    std::vector<std::string> UserProperties() {
        std::vector<std::string> out;
        for (const engine::HostCall& c : h.host().Calls("setThinkUser")) out.push_back(c.args[0].AsString());
        return out;
    }
};

}  // namespace kiln::testing
