#pragma once
// The painting scene with the completion flow and the capture, as the game has them.
#include "../painting/completion_test_support.h"
#include "capture_test_support.h"

namespace kiln::testing {

// The share panel as a player reaches it: the model painted to the end with taps, the reward
// dialog closed, OK, the rebuild recorded; then the capture's buttons are on it.
class CompletionWithCapture : public CompletionScene {
protected:
    GameFeatures Features() const override {
        GameFeatures f = CompletionScene::Features();
        f.capture = true;
        return f;
    }
    void ReachTheSharePanel() {
        Open(flag);
        PaintToTheEnd();
        h.RunFor(1.2);
        ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
        h.RunFor(0.2);
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
        ASSERT_TRUE(StepUntilSharePanel(h));
        h.RunFor(0.5);
        ASSERT_TRUE(Shown("Canvas/Share/Bar/Camera"));
    }
    std::vector<std::string> PathsOf(const std::string& method) {
        std::vector<std::string> out;
        for (const auto& c : h.host().Calls(method)) out.push_back(c.args.empty() ? "" : c.args.back().AsString());
        return out;
    }
};

}  // namespace kiln::testing
