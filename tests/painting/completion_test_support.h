#pragma once
// The painting scene with the completion flow: a host that keeps a coin balance and grants the
// capture permission, a flag model to finish, and the paths of what the player sees.
#include "scene_test_support.h"

#include "economy/coin_manager.h"
#include "shell/ui_controller.h"

namespace kiln::testing {

inline constexpr const char* kFirstlyDialog = "PaintCompleteFirstlyDialog";
inline constexpr const char* kRepeatlyDialog = "PaintCompleteRepeatlyDialog";
inline constexpr const char* kShare = "Canvas/Share";

class CompletionScene : public PaintingScene {
public:
    using PaintingScene::PaintingScene;

protected:
    int balance = 120;
    std::vector<int> balances;  // every balance the game wrote to the host
    std::string flag;
    int comboMax = 7;

    // Without the capture: the flow's steps are timed in game time here, while a real recorder
    // finishes its file in wall time (tests/capture has the flow with the recorder).
    GameFeatures Features() const override {
        GameFeatures f = PaintingScene::Features();
        f.capture = false;
        return f;
    }
    // The combo of this visit, as the test sets it.
    struct FixedCombo : PaintingCombo {
        explicit FixedCombo(const int& m) : max(m) {}
        int GetMaxComboNumber() override { return max; }
        const int& max;
    };

    void SetUp() override {
        PaintingScene::SetUp();
        h.host().AnswerWith("getCoinCount", [this](const engine::HostCall&) { return engine::HostValue(balance); });
        h.host().AnswerWith("setCoinCount", [this](const engine::HostCall& c) {
            balance = c.args[0].AsInt();
            balances.push_back(balance);
            return engine::HostValue();
        });
        h.host().Answer("checkPermission", engine::HostValue(true));
        flag = WriteModel("flag", FlatModel({"1122", "1552", "1122"}));
    }
    // Opens a model, waits for the reveal, zooms in a little; the combo of this visit is comboMax.
    void Open(const std::string& path) {
        ASSERT_TRUE(OpenAndWait(path));
        gc().services.combo = std::make_unique<FixedCombo>(comboMax);
        // No random coin from painted voxels: the balance moves by the reward alone.
        CoinManager::Instance->randomPercent = [] { return 100.0f; };
        Settle(1.5);
        PinchZoom(0.5f);
    }
    // Taps every voxel, colour by colour, the way the palette leads.
    void PaintToTheEnd() {
        for (int guard = 0; guard < 16 && !gc().voxelDataModel->IsAllColorFinished(); ++guard) {
            const int c = gc().currentColorIndex;
            for (MVVoxel v : VoxelsOfColor(c)) {
                if (!gc().voxelDataModel->IsVoxelPainted(v)) {
                    ASSERT_TRUE(TapVoxel(v)) << v;
                }
            }
            h.RunFor(0.2);
        }
        ASSERT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    }
    engine::GameObject* Find(const std::string& path) { return engine::UiTesting::Find(path); }
    template <typename T>
    T* Dialog(const char* root) {
        engine::GameObject* go = Find(root);
        return go ? go->GetComponent<T>() : nullptr;
    }
    std::string Text(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The share panel is up (after the completion rendering).
    bool WaitForSharePanel(double seconds = 14.0) {
        return h.RunUntil([] { return GameController::instance && GameController::instance->gameState == 2; }, seconds);
    }
    void Shot(const std::string& name) {
        const std::string path = Screenshot(name);
        if (!path.empty()) std::printf("screenshot: %s\n", path.c_str());
    }
};

}  // namespace kiln::testing
