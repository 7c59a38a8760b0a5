// The count-up label of the tool badges and the reward dialogs, frame by frame on the harness clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "economy/number_increase.h"

namespace kiln::testing {
namespace {

struct Case {
    int start, end;
    float duration, sensitivity;
};

TEST(NumberIncrease, CountsWholeNumbersOverTheDurationSwellsBetweenThemAndEndsOnce) {
    // Counts up, counts down, and puts 27 numbers into one second, which leaves roughly two frames
    // for each.
    for (const Case c : {Case{0, 4, 0.5f, 0.5f}, Case{5, 2, 0.5f, 0.5f}, Case{3, 30, 1.0f, 0.2f}}) {
        SCOPED_TRACE(std::to_string(c.start) + " -> " + std::to_string(c.end));
        engine::Harness h;
        engine::SceneManager::RegisterScene("Label", [](engine::Scene&) {
            engine::GameObject* canvas = engine::CreateUiObject("Canvas");
            canvas->AddComponent<engine::Canvas>();
            engine::GameObject* label = engine::CreateUiObject("Label", &canvas->transform());
            label->AddComponent<engine::Text>();
            label->AddComponent<NumberIncrease>();
            // A scale other than 1 shows whether the counter swells from the label's own scale and
            // returns to it.
            label->transform().SetLocalScale({2, 2, 2});
        });
        h.LoadScene("Label");
        engine::GameObject* label = engine::GameObject::Find("Label");
        auto* text = label->GetComponent<engine::Text>();
        auto* counter = label->GetComponent<NumberIncrease>();
        int ended = 0;
        float endedAt = 0;
        const float began = engine::Time::time();
        counter->NumberIncreaseOverTime(c.start, c.end, c.duration, c.sensitivity, [&] {
            ++ended;
            endedAt = engine::Time::time();
        });
        // The start value must be on the label at once, before any frame has run.
        EXPECT_EQ(text->text, std::to_string(c.start));
        std::vector<int> shown{c.start};
        float maxScale = 0;
        // Runs half a second longer than the count, (0.5 + 0.5) * 60 = 60 steps for the first
        // case, so a second end callback would show up in the counter.
        for (int i = 0; i < int((c.duration + 0.5f) * 60); ++i) {
            h.Step();
            const int n = std::stoi(text->text);
            // Frames that repeat a number are skipped, so the list holds changes only.
            if (n != shown.back()) shown.push_back(n);
            maxScale = std::max(maxScale, label->transform().localScale().x);
        }
        // Every whole number once, in order, ending at the end value.
        const int dir = c.end > c.start ? 1 : -1;
        // Multiplying by the direction lets one check serve both ways: from 5 to 4 with dir -1
        // gives (-1) * (-1) = 1.
        for (size_t i = 1; i < shown.size(); ++i) EXPECT_EQ((shown[i] - shown[i - 1]) * dir > 0, true) << shown[i];
        EXPECT_EQ(shown.back(), c.end);
        EXPECT_EQ(ended, 1);
        // Allows two frames, since the end can only be noticed on a step.
        EXPECT_NEAR(endedAt - began, c.duration, 2.0f / 60);
        // Swollen by at most the sensitivity between two numbers, back to its own scale at the end.
        EXPECT_GT(maxScale, 2.0f);
        // For sensitivity 0.5 the limit is 2 * 1.5 = 3, for 0.2 it is 2.4; the small addend
        // absorbs float rounding.
        EXPECT_LE(maxScale, 2.0f * (1 + c.sensitivity) + 1e-4f);
        EXPECT_FLOAT_EQ(label->transform().localScale().x, 2.0f);
        EXPECT_FALSE(counter->running());
    }
}

}  // namespace
}  // namespace kiln::testing
