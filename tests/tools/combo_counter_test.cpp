// Combo counting on a frame clock: the window, its shrinking, breaks, best values and levels.
#include <gtest/gtest.h>

#include <vector>

#include "tools/combo_level.h"

namespace kiln::testing {
namespace {

// Plays paint actions at the given gaps (seconds) on a 60 frames-per-second clock: each frame
// the clock advances, the actions due in it run, then the counter's frame update.
class FramePlayer {
public:
    ComboCounter counter;
    std::vector<ComboCounter::Step> steps;
    int panelHidden = 0;
    static constexpr int kFps = 60;

    FramePlayer() { counter.InitComboNumber(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ++frame_;
            if (counter.Update(1.0f / kFps)) ++panelHidden;
        }
    }
    // An action `gap` seconds (rounded to whole frames) after the previous one.
    ComboCounter::Step ActAfter(double gap) {
        const int frames = int(gap * kFps + 0.5);
        for (int i = 0; i < frames; ++i) {
            ++frame_;
            if (i + 1 < frames && counter.Update(1.0f / kFps)) ++panelHidden;
        }
        steps.push_back(counter.RefreshCurrentComboNum(Now()));
        if (frames > 0 && counter.Update(1.0f / kFps)) ++panelHidden;  // the action's own frame
        return steps.back();
    }
    float Now() const { return float(frame_) / kFps; }

private:
    int frame_ = 600;
};

TEST(ComboCounter, TheWindowDecidesWhetherTheNextActionContinues) {
    struct Case {
        double gap;
        int secondCount;
    };
    // After the first action the window is 1.99 s; a longer pause lets the timer run out, and
    // the second action starts over at 1.
    const Case cases[] = {{0.3, 2}, {1.9, 2}, {1.95, 2}, {2.1, 1}, {5.0, 1}};
    for (const Case& c : cases) {
        FramePlayer p;
        EXPECT_EQ(p.ActAfter(0).count, 1);
        EXPECT_FLOAT_EQ(p.counter.currentComboIntervalThreshold, 1.99f);
        const ComboCounter::Step second = p.ActAfter(c.gap);
        EXPECT_EQ(second.count, c.secondCount) << "gap " << c.gap;
        EXPECT_EQ(p.panelHidden, c.secondCount == 1 ? 1 : 0) << "gap " << c.gap;
        EXPECT_TRUE(p.counter.comboTimerEnable);
    }
}

TEST(ComboCounter, ALateActionWithTheTimerStillRunningBreaksWithoutCounting) {
    // No frame ran between the two actions (the window was not counted down): the second one
    // comes too late, breaks the combo and does not start a new one; the next one starts at 1.
    ComboCounter c;
    c.InitComboNumber();
    c.RefreshCurrentComboNum(10.0f);
    c.RefreshCurrentComboNum(11.0f);
    ASSERT_EQ(c.currentComboNum, 2);
    const ComboCounter::Step late = c.RefreshCurrentComboNum(13.5f);
    EXPECT_FALSE(late.counted);
    EXPECT_EQ(c.currentComboNum, 0);
    EXPECT_EQ(c.currentComboIntervalThreshold, c.maxComboIntervalThreshold);
    EXPECT_EQ(c.lastPaintOperationTime, 13.5f);
    EXPECT_EQ(c.RefreshCurrentComboNum(13.6f).count, 1);
    EXPECT_EQ(c.maxComboNum, 2);
}

TEST(ComboCounter, TheWindowShrinksByOneHundredthPerStepDownToHalfASecond) {
    FramePlayer p;
    const std::vector<std::pair<int, float>> expected = {{1, 1.99f}, {2, 1.98f}, {100, 1.0f}, {149, 0.51f}};
    size_t next = 0;
    for (int step = 1; step <= 200; ++step) {
        p.ActAfter(step == 1 ? 0 : 0.1);
        if (next < expected.size() && expected[next].first == step) {
            EXPECT_NEAR(p.counter.currentComboIntervalThreshold, expected[next].second, 1e-4) << "step " << step;
            ++next;
        }
    }
    EXPECT_EQ(p.counter.currentComboNum, 200);
    EXPECT_EQ(p.counter.currentComboIntervalThreshold, 0.5f);
    EXPECT_FLOAT_EQ(p.counter.comboTimer, 0.5f - 1.0f / 60);  // one frame ran since the action
    // At the shortest window a 0.45 s pause still continues, 0.6 s does not.
    EXPECT_EQ(p.ActAfter(0.45).count, 201);
    EXPECT_EQ(p.ActAfter(0.6).count, 1);
}

TEST(ComboCounter, ShakeFromTheSecondStepAndBestValues) {
    FramePlayer p;
    EXPECT_FALSE(p.ActAfter(0).shake);
    EXPECT_TRUE(p.ActAfter(0.2).shake);
    for (int i = 0; i < 28; ++i) p.ActAfter(0.2);
    EXPECT_EQ(p.counter.currentComboNum, 30);
    p.Frames(3 * FramePlayer::kFps);  // the window runs out
    EXPECT_EQ(p.counter.currentComboNum, 0);
    EXPECT_FALSE(p.counter.comboTimerEnable);
    EXPECT_EQ(p.counter.comboTimer, 0.0f);
    EXPECT_EQ(p.panelHidden, 1);
    for (int i = 0; i < 10; ++i) p.ActAfter(0.2);
    EXPECT_EQ(p.counter.maxComboNum, 30);
    EXPECT_EQ(p.counter.localMaxComboNum, 30);

    // A new visit: the best since opening starts again, the model's best stays until the
    // next load rebuilds the table.
    p.counter.InitComboNumber();
    EXPECT_EQ(p.counter.currentComboNum, 0);
    EXPECT_EQ(p.counter.localMaxComboNum, 0);
    EXPECT_EQ(p.counter.lastPaintOperationTime, -2.0f);
    EXPECT_EQ(p.counter.maxComboNum, 30);
    p.counter.ResetLevels(false);
    EXPECT_EQ(p.counter.maxComboNum, 0);
}

TEST(ComboCounter, LevelsCountWhenTheComboEqualsTheirThreshold) {
    struct Case {
        bool picture;
        std::vector<int> runs;         // consecutive actions per run; runs are separated by breaks
        std::vector<int> achieved;     // achieve count per level afterwards
    };
    const Case cases[] = {
        {false, {19}, {0, 0, 0, 0, 0, 0}},
        {false, {20}, {1, 0, 0, 0, 0, 0}},          // the 20th action counts one "good"
        {false, {49}, {1, 0, 0, 0, 0, 0}},          // going on past 20 does not count it again
        {false, {20, 25, 5}, {2, 0, 0, 0, 0, 0}},   // each crossing counts once
        {false, {300}, {1, 1, 1, 1, 1, 1}},
        {true, {79}, {0, 0, 0, 0, 0, 0}},
        {true, {80}, {1, 0, 0, 0, 0, 0}},           // the 80th on a picture
        {true, {160, 20}, {1, 1, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        FramePlayer p;
        p.counter.ResetLevels(c.picture);
        std::vector<int> reachedAt;
        for (int run : c.runs) {
            for (int i = 0; i < run; ++i) {
                const ComboCounter::Step s = p.ActAfter(i == 0 ? 0 : 0.05);
                if (s.levelReached >= 0) {
                    EXPECT_EQ(p.counter.allComboLevelList[size_t(s.levelReached)].comboNumThreshold, s.count);
                    reachedAt.push_back(s.count);
                }
            }
            p.Frames(3 * FramePlayer::kFps);
        }
        std::vector<int> achieved;
        for (const ComboLevel& l : p.counter.allComboLevelList) achieved.push_back(l.comboAchieveCount);
        EXPECT_EQ(achieved, c.achieved) << (c.picture ? "picture " : "model ") << ::testing::PrintToString(c.runs);
    }
}

TEST(ComboLevelTables, TitlesThresholdsAndCoins) {
    auto summary = [](const std::vector<ComboLevel>& levels) {
        std::string s;
        for (const ComboLevel& l : levels)
            s += std::to_string(l.comboLevelIndex) + ":" + l.comboLevelTitle + ":" + std::to_string(l.comboNumThreshold) +
                 ":" + std::to_string(l.comboRewardCoinNum) + ":" + std::to_string(l.comboAchieveCount) + " ";
        return s;
    };
    EXPECT_EQ(summary(ComboLevelTables::ComboControllerLevels(false)),
              "0:good:20:1:0 1:nice:50:2:0 2:great:100:3:0 3:amazing:150:4:0 4:excellent:200:5:0 5:perfect:300:6:0 ");
    EXPECT_EQ(summary(ComboLevelTables::ComboControllerLevels(true)),
              "0:good:80:1:0 1:nice:160:2:0 2:great:240:3:0 3:amazing:320:4:0 4:excellent:400:5:0 5:perfect:500:6:0 ");
    EXPECT_EQ(summary(ComboLevelTables::OptimizedComboLevels()),
              "0:0:30:1:0 1:1:50:2:0 2:2:75:3:0 3:3:100:4:0 4:4:150:5:0 5:5:200:6:0 6:6:300:7:0 7:7:400:8:0 8:8:500:9:0 ");
    EXPECT_EQ((ComboLevel{3, "amazing", 150, 12, 4}).ToString(), "3,12\n");
}

}  // namespace
}  // namespace kiln::testing
