// Where the game goes at start and between its scenes: "Loading" opens "Home", which sends a
// new player to the tutorial, an application start with today's gift uncollected to the
// calendar, and otherwise shows the host's home page.
#include "engine/host/message_receiver.h"
#include "host/kiln_native_method.h"
#include "host/scene_flow_state.h"
#include "shell/loading_controller.h"
#include "shell/scene_flow.h"
#include "shell/tutorial_manager.h"
#include "shell_scene_fixture.h"

namespace kiln::testing {
namespace {

class SceneFlow : public ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        SceneFlowState::lastSceneName.clear();
        InstallSceneFlow();
        // The painting scene is its own subsystem's; here it only has to be reachable.
        engine::SceneManager::RegisterScene("Main", [](engine::Scene&) { engine::GameObject::Create("Painting"); });
    }
    std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
    // The application starts (a new process: the objects kept across scenes are gone): the
    // first scene, then frames until the flow settles.
    void StartApplication() {
        if (LoadingController::instance) engine::Destroy(&LoadingController::instance->gameObject());
        if (KilnNativeMethod::Instance) engine::Destroy(&KilnNativeMethod::Instance->gameObject());
        h.Step();
        SceneFlowState::lastSceneName.clear();
        h.LoadScene("Loading");
        h.RunFor(0.5);
    }
    void Send(const std::string& message) {
        engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), message, "");
        h.RunFor(0.5);
    }
    void FinishTutorialLevel() { TutorialManager::SetIsTutorialLevelFinished(true); }
    void CollectTodaysGift() {
        ASSERT_EQ(ActiveScene(), "Attendance");
        ASSERT_TRUE(h.Click("Canvas/Receive"));
    }
};

TEST_F(SceneFlow, AFreshInstallGoesFromLoadingThroughHomeToTheTutorial) {
    StartApplication();
    EXPECT_EQ(ActiveScene(), "Main");
    ASSERT_NE(KilnNativeMethod::Instance, nullptr);
    EXPECT_TRUE(KilnNativeMethod::Instance->isTutorialEnabled);
    EXPECT_EQ(SceneFlowState::lastSceneName, "Home");
    EXPECT_EQ(Pref(CrossSceneDataManager::kGameStartNumKey), 1);
    EXPECT_EQ(Pref(CrossSceneDataManager::kGameAccumulatedLoginDayKey), 1);
    EXPECT_EQ(UserProperties(), std::vector<std::string>{R"({"accumulate_login_days":1})"});
    EXPECT_EQ(h.host().Count("StartHomePage"), 0u);
}

TEST_F(SceneFlow, AStartWithTodaysGiftUncollectedOpensTheCalendarThenTheHostsHomePage) {
    FinishTutorialLevel();
    StartApplication();
    EXPECT_EQ(ActiveScene(), "Attendance");
    EXPECT_FALSE(KilnNativeMethod::Instance->isTutorialEnabled);
    EXPECT_EQ(SceneFlowState::lastSceneName, "Home");
    EXPECT_EQ(h.host().Count("MainSceneLoaded"), 1u);
    CollectTodaysGift();
    h.RunFor(3.0);
    ASSERT_TRUE(h.Click("Canvas/PrizeDisplay"));
    EXPECT_EQ(h.host().Count("StartHomePage"), 1u);

    // The same day again: straight to the host's home page.
    now.hour += 3;
    StartApplication();
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(h.host().Count("StartHomePage"), 2u);
    EXPECT_EQ(Pref(CrossSceneDataManager::kGameStartNumKey), 2);
    EXPECT_EQ(Pref(CrossSceneDataManager::kGameAccumulatedLoginDayKey), 1);

    // The next day the calendar opens again.
    now = AddDays(now, 1);
    StartApplication();
    EXPECT_EQ(ActiveScene(), "Attendance");
    EXPECT_EQ(Pref(CrossSceneDataManager::kGameAccumulatedLoginDayKey), 2);
}

TEST_F(SceneFlow, ComingBackToHomeFromAGameSceneRunsNoCheck) {
    FinishTutorialLevel();
    StartApplication();
    CollectTodaysGift();
    now = AddDays(now, 1);  // a new day while the game runs: still no calendar on coming back
    Send("EntryMainScene");
    EXPECT_EQ(ActiveScene(), "Main");
    EXPECT_EQ(SceneFlowState::lastSceneName, "Attendance");
    SceneFlowState::lastSceneName = "Main";  // the painting scene's home button
    engine::SceneManager::LoadScene("Home");
    h.RunFor(0.5);
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(h.host().Count("StartHomePage"), 0u);

    // The host opens the calendar itself; a second request while there only reports ready.
    Send("EntryAttendanceScene");
    EXPECT_EQ(ActiveScene(), "Attendance");
    EXPECT_EQ(SceneFlowState::lastSceneName, "Home");
    const size_t ready = h.host().Count("MainSceneLoaded");
    Send("EntryAttendanceScene");
    EXPECT_EQ(h.host().Count("MainSceneLoaded"), ready + 1);
    EXPECT_TRUE(engine::UiTesting::IsReachable("Canvas/Receive")) << "the new day's gift";
}

TEST_F(SceneFlow, ASpinOpenedRightAfterStartRunsTheStartCheckAgainWhenClosed) {
    FinishTutorialLevel();
    StartApplication();
    CollectTodaysGift();
    now.hour += 1;
    StartApplication();  // gift collected: the host's home page
    ASSERT_EQ(h.host().Count("StartHomePage"), 1u);
    Send("EntrySpinScene");
    EXPECT_EQ(ActiveScene(), "Spin");
    EXPECT_EQ(SceneFlowState::lastSceneName, "Loading") << "opening the wheel keeps the record";
    ASSERT_TRUE(h.Click("Canvas/Close"));
    h.RunFor(0.5);
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(h.host().Count("StartHomePage"), 2u);

    // After the calendar was opened by the host, closing the wheel runs no check.
    Send("EntryAttendanceScene");
    Send("EntrySpinScene");
    ASSERT_TRUE(h.Click("Canvas/Close"));
    h.RunFor(0.5);
    EXPECT_EQ(ActiveScene(), "Home");
    EXPECT_EQ(h.host().Count("StartHomePage"), 2u);
}

}  // namespace
}  // namespace kiln::testing
