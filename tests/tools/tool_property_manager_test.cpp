// The tool bubbles on the harness's manual clock: when each shows and goes, the gap between two,
// the re-arming, the pause, and the reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "tools/property_manager.h"

namespace kiln::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Bubbles : public ::testing::Test {
protected:
    engine::Harness h;
    PropertyManager* pm = nullptr;
    // What the scene shows the bubbles.
    bool touching = false;
    int restOfSelected = 50;
    bool everyColourAbove10 = true;
    bool ar = false;

    void SetUp() override {
        engine::SceneManager::RegisterScene("Bubbles", [](engine::Scene&) {
            auto* panel = engine::GameObject::Create("ToolPanel");
            auto* p = panel->AddComponent<PropertyManager>();
            p->overAllWordBubble = engine::GameObject::Create("OverAll", &panel->transform());
            p->bombWordBubble = engine::GameObject::Create("Bomb", &panel->transform());
            p->bucketWordBubble = engine::GameObject::Create("Bucket", &panel->transform());
            p->hintWordBubble = engine::GameObject::Create("Hint", &panel->transform());
            for (auto* b : {p->overAllWordBubble.get(), p->bombWordBubble.get(), p->bucketWordBubble.get(),
                            p->hintWordBubble.get()})
                b->SetActive(false);
        });
        h.LoadScene("Bubbles");
        pm = PropertyManager::Instance;
        ASSERT_NE(pm, nullptr);
        pm->sources.isInTutorial = [] { return false; };
        pm->sources.anyTouch = [this] { return touching; };
        pm->sources.currentRestCount = [this] { return restOfSelected; };
        pm->sources.everyUnfinishedColorAbove = [this](int threshold) {
            EXPECT_EQ(threshold, 10);
            return everyColourAbove10;
        };
        pm->sources.isARPreviewActive = [this] { return ar; };
    }

    // Runs frames until the bubble type changes (or the time runs out); returns the clock then.
    float RunUntilType(int type, double timeout) {
        EXPECT_TRUE(h.RunUntil([&] { return pm->currentPropertyTutorialType == type; }, timeout))
            << "type " << type << " at " << pm->propertyTutorialTimer;
        return pm->propertyTutorialTimer;
    }
    bool Showing(int type) { return pm->Bubble(type)->activeSelf(); }
    std::vector<std::string> Reports() {
        std::vector<std::string> out;
        for (const engine::HostCall& c : h.host().Calls("setThinkTrackEvent"))
            if (c.args[0].AsString() == "property_tutorial") out.push_back(c.args[1].AsString());
        return out;
    }
    static std::string Report(int type, const char* behaviour) {
        return "{\"tutorial_type\":" + std::to_string(type) + ",\"behaviourType\":\"" + behaviour + "\"}";
    }
};

TEST_F(Bubbles, NoTouchShowsTheGeneralBubbleWhichGoesFiveSecondsAfterTheNextTouch) {
    // Not before 20 s: 15 s without a touch are not enough while the 20 s gap runs.
    h.RunFor(19.9);
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kNone);
    EXPECT_NEAR(RunUntilType(PropertyManager::kOverAll, 0.5), 20.0, 2 * kFrame);
    EXPECT_TRUE(Showing(PropertyManager::kOverAll));
    EXPECT_EQ(pm->toolPanelAnimStateNameArray[size_t(pm->currentPropertyTutorialType)], "OverAll");
    // It stays while nobody touches.
    h.RunFor(10);
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kOverAll);
    // A touch: gone 5 s later, whatever happens meanwhile.
    touching = true;
    h.Step();
    const float touched = pm->propertyTutorialTimer;
    touching = false;
    h.RunFor(2);
    touching = true;  // a second touch does not move the end
    h.Step();
    touching = false;
    EXPECT_NEAR(RunUntilType(PropertyManager::kNone, 4.0) - touched, 5.0, 2 * kFrame);
    EXPECT_FALSE(Showing(PropertyManager::kOverAll));
    EXPECT_EQ(pm->lastTutorialEndTime, pm->propertyTutorialTimer);
    EXPECT_TRUE(pm->overAllTutorialEnable);
    EXPECT_EQ(Reports(), (std::vector<std::string>{Report(0, "start"), Report(0, "normal_end")}));
}

TEST_F(Bubbles, BombOrHintAfterTenSecondsWithoutPaintingTwentySecondsAfterTheLastBubble) {
    touching = true;  // the player keeps touching: no general bubble
    pm->RecordLastPaintingTime();
    h.RunFor(5);
    pm->RecordLastPaintingTime();  // painted at 5 s: the 20 s gap still decides
    const float shown = RunUntilType(PropertyManager::kBomb, 20.0);
    EXPECT_NEAR(shown, 20.0, 2 * kFrame);
    EXPECT_TRUE(Showing(PropertyManager::kBomb));
    // Gone after 10 s; the next one not before 20 s after that and 10 s after the last paint.
    const float ended = RunUntilType(PropertyManager::kNone, 11.0);
    EXPECT_NEAR(ended - shown, 10.0, 2 * kFrame);
    h.RunFor(5);
    pm->RecordLastPaintingTime();  // at ended + 5: the next may show at ended + 20 (gap) at the earliest
    // A colour has 10 voxels or fewer left: the hint instead of the bomb.
    everyColourAbove10 = false;
    EXPECT_NEAR(RunUntilType(PropertyManager::kHint, 20.0) - ended, 20.0, 2 * kFrame);
    EXPECT_TRUE(Showing(PropertyManager::kHint));
    EXPECT_FALSE(Showing(PropertyManager::kBomb));
    // Pressing a tool button ends it at once.
    pm->ToolPanelAnimReset();
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kNone);
    EXPECT_FALSE(Showing(PropertyManager::kHint));
    EXPECT_TRUE(pm->bombHintTutorialEnable);
    EXPECT_EQ(pm->lastTutorialEndTime, pm->propertyTutorialTimer);
    // ... and its timed end does not end a later bubble.
    EXPECT_EQ(Reports(), (std::vector<std::string>{Report(1, "start"), Report(1, "normal_end"), Report(3, "start"),
                                                   Report(3, "click_end")}));
    // In the AR preview no hint bubble shows.
    ar = true;
    h.RunFor(40);
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kNone);
}

TEST_F(Bubbles, TheBucketBubbleWhileTheSelectedColourHasAHundredVoxelsLeft) {
    touching = true;
    pm->bombHintTutorialEnable = false;
    restOfSelected = 99;
    h.RunFor(25);
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kNone);
    restOfSelected = 100;
    h.Step();
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kBucket);
    EXPECT_TRUE(Showing(PropertyManager::kBucket));
    const float shown = pm->propertyTutorialTimer;
    EXPECT_NEAR(RunUntilType(PropertyManager::kNone, 11.0) - shown, 10.0, 2 * kFrame);
    EXPECT_EQ(Reports(), (std::vector<std::string>{Report(2, "start"), Report(2, "normal_end")}));
}

TEST_F(Bubbles, ThePausedClockTheSwitchAndTheTutorialHoldEverything) {
    // Paused: the clock stands and no bubble comes.
    const float start = pm->propertyTutorialTimer;
    pm->OnApplicationPause(true);
    h.RunFor(30);
    EXPECT_EQ(pm->propertyTutorialTimer, start);
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kNone);
    pm->OnApplicationPause(false);
    // Switched off: nothing runs.
    pm->SetPropertyTutorialEnable(false);
    h.RunFor(30);
    EXPECT_EQ(pm->propertyTutorialTimer, start);
    // In the tutorial: nothing runs either.
    pm->SetPropertyTutorialEnable(true);
    pm->sources.isInTutorial = [] { return true; };
    h.RunFor(30);
    EXPECT_EQ(pm->propertyTutorialTimer, start);
    pm->sources.isInTutorial = [] { return false; };
    EXPECT_NEAR(RunUntilType(PropertyManager::kOverAll, 21.0), 20.0, 2 * kFrame);
    // Switching off resets a bubble that shows.
    pm->SetPropertyTutorialEnable(false);
    EXPECT_EQ(pm->currentPropertyTutorialType, PropertyManager::kNone);
    EXPECT_FALSE(Showing(PropertyManager::kOverAll));
    EXPECT_EQ(Reports().back(), Report(0, "click_end"));
}

}  // namespace
}  // namespace kiln::testing
