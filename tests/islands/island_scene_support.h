#pragma once
// The island scene as a player reaches it: the game put together as `kiln play` has it, a host
// that keeps the finished models (a copy of each model file, named without extension, in its
// folder, recorded when the game tells it "ShareToIsland") and a coin balance, and the means
// to press the island's cells and models on the screen.
#include "tests/painting/completion_test_support.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "islands/finger_gesture_controller.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/island_scene_controller.h"
#include "islands/island_ui_controller.h"
#include "islands/placing_voxel_model.h"

namespace kiln::testing {

inline constexpr const char* kCandidates = "Canvas/CandidatePanel/OperationArea/List/Content";

class IslandScene : public CompletionScene {
public:
    using CompletionScene::CompletionScene;

protected:
    std::string hostFolder;
    std::vector<std::string> finished;  // the host's finished template names, in order
    std::string sharedModelPath;        // the model the painting scene has open

    void SetUp() override {
        CompletionScene::SetUp();
        hostFolder = h.PersistentPath("HostModels");
        engine::CreateDirectory(hostFolder);
        h.host().AnswerWith("getAllCompletedVoxelFolderPath",
                            [this](const engine::HostCall&) { return engine::HostValue(hostFolder); });
        h.host().AnswerWith("getAllCompletedTemplateNames", [this](const engine::HostCall&) {
            std::string names;
            for (const auto& n : finished) names += (names.empty() ? "" : ",") + n;
            return engine::HostValue(names);
        });
        // The host keeps a model the player finished and took to the island or home.
        // (isPainted, name, forSale, isAllPainted, best combo): ShareToIsland names the file, BackHome
        // the record's model name; the host keeps the model it opened under its file's name.
        h.host().AnswerWith("ShareToIsland", [this](const engine::HostCall& c) { return KeepFinished(c, c.args[1].AsString()); });
        h.host().AnswerWith("BackHome", [this](const engine::HostCall& c) {
            return KeepFinished(c, engine::FileNameWithoutExtension(sharedModelPath));
        });
    }
    engine::HostValue KeepFinished(const engine::HostCall& c, const std::string& name) {
        if (c.args[3].AsBool() && std::find(finished.begin(), finished.end(), name) == finished.end()) {
            engine::CopyFile(sharedModelPath, hostFolder + "/" + name);
            finished.push_back(name);
        }
        return engine::HostValue();
    }

    // A finished model as the host keeps it.
    void HostKeeps(const std::string& name, const ModelSpec& model) {
        const std::string path = WriteModel(name, model);
        ASSERT_TRUE(engine::CopyFile(path, hostFolder + "/" + name));
        finished.push_back(name);
    }
    static ModelSpec Box(int n, int colour) {
        ModelSpec m;
        m.sx = m.sy = m.sz = n;
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y)
                for (int z = 0; z < n; ++z) m.voxels.push_back({x, y, z, colour});
        m.palette[size_t(colour - 1)] = {230, 120, 60, 255};
        return m;
    }

    // Paints the model to the end, takes the reward and opens the share panel with OK.
    void FinishToSharePanel(const std::string& path) {
        sharedModelPath = path;
        Open(path);
        PaintToTheEnd();
        h.RunFor(7.5);
        ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
        h.RunFor(3.5);
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
        ASSERT_TRUE(WaitForSharePanel());
        h.RunFor(0.8);
    }
    // Paints the open model to the end and takes the completion's island exit.
    void FinishAndGoToIsland(const std::string& path) {
        FinishToSharePanel(path);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(Shown("Canvas/Share/Island"));
        ASSERT_TRUE(h.Click("Canvas/Share/Island"));
        ASSERT_TRUE(WaitForIsland());
    }

    // The host opens the island scene.
    bool EnterIsland(const std::string& source = "0") {
        engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "EntryIslandScene", source);
        return WaitForIsland();
    }
    bool WaitForIsland() {
        if (!h.RunUntil([] { return IslandSceneController::Instance && IslandController::Instance &&
                                    IslandController::Instance->currentIsland; },
                        3.0))
            return false;
        h.RunFor(0.6);  // the models are in, the candidate list has slid in
        return IslandController::Instance->islandGestureEnabled;
    }

    IslandController& ic() { return *IslandController::Instance; }
    Island& island() { return *ic().currentIsland; }
    engine::Camera& camera() { return *IslandSceneController::Instance->mainCamera.get(); }
    PlacingVoxelModel* Model(const std::string& name) {
        for (PlacingVoxelModel* m : island().allPlacingVoxelModelList)
            if (m->modelName == name) return m;
        return nullptr;
    }
    engine::Vector2 ScreenOf(const engine::Vector3& world) {
        const engine::Vector3 p = camera().WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    engine::Vector2 CellPoint(int row, int column) {
        return ScreenOf(island().GetWorldPositionFromChessboard(island().CellLocalCentre(row, column)));
    }
    engine::Vector2 ModelPoint(const PlacingVoxelModel& m) { return ScreenOf(m.transform().position()); }
    // Chooses a candidate in the list, as a finger on its entry.
    bool ChooseCandidate(const std::string& name) {
        if (!h.SetToggle(std::string(kCandidates) + "/" + name, true)) return false;
        h.RunFor(0.8);
        return ic().currentSelectedModel && ic().currentSelectedModel->modelName == name;
    }
    bool Press(const std::string& panelButton) {
        const bool ok = h.Click("Canvas/ModelPanel/" + panelButton);
        h.RunFor(0.7);
        return ok;
    }
    // A placed model tapped, taken into editing, turned a quarter, made one step bigger and put
    // down again, as a player does it through the model panel.
    bool TurnAndEnlargePlaced(PlacingVoxelModel& model) {
        h.gestures().Tap(ModelPoint(model));
        h.RunFor(0.7);
        return Press("Selected/Move") && Press("Editing/Rotate") && Press("Editing/ZoomIn") && Press("Editing/Place");
    }
    std::vector<std::string> CandidateEntries() {
        std::vector<std::string> out;
        engine::GameObject* content = Find(kCandidates);
        if (!content) return out;
        std::vector<std::pair<float, std::string>> shown;
        for (engine::Transform* c : content->transform().children())
            if (c->gameObject().activeSelf())
                shown.emplace_back(c->position().x, std::string(c->gameObject().name()));
        std::sort(shown.begin(), shown.end());
        for (auto& s : shown) out.push_back(s.second);
        return out;
    }
};

}  // namespace kiln::testing
