/*
 * Sends the host's text messages to the game's receiver and checks the scene, the selected model
 * and the saved settings that result. The fixture installs a recording host, registers six small
 * scenes and loads "Loading", which creates the receiver, and then "Home", which it must survive.
 * Messages act at once through Send, but a scene they ask for appears only after RunLoads. The
 * last scene's name, the island flag and the receiver's Instance are static, so the fixture resets
 * or checks them before each test.
 */
#include <gtest/gtest.h>

#include "economy/cross_scene_data_manager.h"
#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/host/recording_host.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"

using namespace engine;
using kiln::CrossSceneDataManager;
using kiln::KilnNativeMethod;

namespace {

// Eleven comma-separated fields: the second is read back as modelName, the ninth as path, the
// tenth as shouldLoadInterstitialAd and the last as updatedTime. The tenth is 0 because a fresh
// record holds 1, which shows that the field was really read.
const std::string kRecord = "7,Cat,1,0,ann,https://instagram.com/ann,3,animals,/models/cat.vox,0,2024-05-01";

class HostMessages : public ::testing::Test {
protected:
    Harness h;
    RecordingHost host;

    void SetUp() override {
        ASSERT_EQ(KilnNativeMethod::Instance, nullptr) << "the receiver of an earlier test is gone";
        host.Install();
        CrossSceneDataManager::lastSceneName = "";
        CrossSceneDataManager::islandTutorialEnableState = false;
        for (std::string name : {"Loading", "Home", "Main", "Island", "Attendance", "Spin"}) {
            // The name is captured by copy, since the builder runs at a later load, when the loop
            // variable is gone.
            SceneManager::RegisterScene(name, [name](Scene&) {
                GameObject::Create(name + "Root");
                if (name == "Loading") KilnNativeMethod::Create();
            });
        }
        h.LoadScene("Loading");
        h.LoadScene("Home");
        ASSERT_NE(KilnNativeMethod::Instance, nullptr);
    }

    void Send(const std::string& method, const std::string& argument = "") {
        // A true answer means only that a receiver took the message. Arguments it refuses, such as
        // "three" for a number, pass here too, so tests must check the effect.
        ASSERT_TRUE(SendMessage(KilnNativeMethod::kReceiverName, method, argument)) << method;
    }
    // One frame more than the load takes, so the new scene is active and built when this returns.
    void RunLoads() { h.RunFrames(SceneManager::framesPerAsyncLoad() + 1); }
    std::string Active() { return SceneManager::GetActiveScene().name(); }
};

TEST_F(HostMessages, OpeningAModelTheWayTheHostDoes) {
    KilnNativeMethod* receiver = KilnNativeMethod::Instance;
    // The record ends in a newline here, yet updatedTime must equal "2024-05-01" exactly, so the
    // line end may not stay in the last field.
    Send("SetSelectedVoxelInfo", kRecord + "\n");
    Send("EnableTutorial");
    EXPECT_TRUE(receiver->isTutorialEnabled);
    Send("DisableTutorial");
    EXPECT_FALSE(receiver->isTutorialEnabled);
    Send("EntryMainScene");
    // The scene being left is noted when the message arrives, before the load begins; afterwards
    // the active scene would already be "Main".
    EXPECT_EQ(CrossSceneDataManager::lastSceneName, "Home");
    EXPECT_EQ(Active(), "Home") << "the scene loads over the next frames";
    RunLoads();
    EXPECT_EQ(Active(), "Main");
    ASSERT_NE(GameObject::Find("MainRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("HomeRoot"), nullptr);
    // the receiver and its record survive the load
    EXPECT_EQ(KilnNativeMethod::Instance, receiver);
    EXPECT_EQ(GameObject::Find(KilnNativeMethod::kReceiverName), &receiver->gameObject());
    EXPECT_EQ(receiver->itemInfo.path, "/models/cat.vox");
    EXPECT_EQ(receiver->itemInfo.modelName, "Cat");
    EXPECT_EQ(receiver->itemInfo.updatedTime, "2024-05-01");
    EXPECT_EQ(receiver->itemInfo.shouldLoadInterstitialAd, 0);
}

TEST_F(HostMessages, ABadOrEmptyRecordKeepsTheSelection) {
    KilnNativeMethod* receiver = KilnNativeMethod::Instance;
    EXPECT_EQ(receiver->itemInfo.shouldLoadInterstitialAd, 1) << "a fresh record";
    Send("SetSelectedVoxelInfo", kRecord);
    kiln::Info before = receiver->itemInfo;
    // Nothing, eight fields, a letter for the first number, and a word in the tenth field. If
    // fields were stored as they were read, the last record would leave "Dog" in the selection, so
    // comparing the whole record also rules out a partial write.
    for (std::string bad : {"", "1,a,0,0,o,b,2,c", "x,Dog,1,0,,,3,c,/models/dog.vox", "1,Dog,1,0,,,3,c,/d.vox,no"}) {
        // Cleared for each record, so that the line found below belongs to this one and not to the
        // record before it.
        Log::Clear();
        Send("SetSelectedVoxelInfo", bad);
        EXPECT_EQ(receiver->itemInfo, before) << bad;
        if (!bad.empty()) {
            EXPECT_TRUE(Log::Contains("SetSelectedVoxelInfo")) << bad;
        }
    }
}

TEST_F(HostMessages, SceneEntries) {
    struct Case {
        std::string message, argument, from, to;
        std::string lastScene;  // expected lastSceneName ("before" = unchanged)
        bool islandTutorial;    // expected flag (preset to the opposite of the first case's)
        size_t mainSceneLoaded;
    };
    // With EntryIslandScene, "3" ends with the flag true, while "0" and "1" turn it off; "three"
    // and an empty argument load nothing and change nothing. EntrySpinScene leaves lastSceneName
    // alone. EntryAttendanceScene sent in "Attendance" itself loads nothing and reports
    // MainSceneLoaded to the host once.
    std::vector<Case> cases = {
        {"EntryMainScene", "", "Island", "Main", "Island", true, 0},
        {"EntrySpinScene", "", "Home", "Spin", "before", true, 0},
        {"EntryIslandScene", "3", "Main", "Island", "Main", true, 0},
        {"EntryIslandScene", "0", "Main", "Island", "Main", false, 0},
        {"EntryIslandScene", "1", "Home", "Island", "Home", false, 0},
        {"EntryIslandScene", "three", "Home", "Home", "before", true, 0},
        {"EntryIslandScene", "", "Home", "Home", "before", true, 0},
        {"EntryAttendanceScene", "", "Home", "Attendance", "Home", true, 0},
        {"EntryAttendanceScene", "", "Attendance", "Attendance", "before", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message + "(" + c.argument + ") from " + c.from);
        h.LoadScene(c.from);
        GameObject* fromRoot = GameObject::Find(c.from + "Root");
        ASSERT_NE(fromRoot, nullptr);
        // Set after the starting scene has loaded, as are the cleared host calls, so only the
        // message under test can change what is compared. No scene is called "before", so that
        // value means untouched.
        CrossSceneDataManager::lastSceneName = "before";
        CrossSceneDataManager::islandTutorialEnableState = true;
        host.ClearCalls();
        Send(c.message, c.argument);
        RunLoads();
        EXPECT_EQ(Active(), c.to);
        // Compares the object itself, not just its name: a reload of the same scene would build
        // another root with an equal name.
        if (c.to == c.from) EXPECT_EQ(GameObject::Find(c.from + "Root"), fromRoot) << "no scene was loaded";
        else EXPECT_NE(GameObject::Find(c.to + "Root"), nullptr);
        EXPECT_EQ(CrossSceneDataManager::lastSceneName, c.lastScene);
        EXPECT_EQ(CrossSceneDataManager::islandTutorialEnableState, c.islandTutorial);
        EXPECT_EQ(host.Count("MainSceneLoaded"), c.mainSceneLoaded);
    }
}

TEST_F(HostMessages, VibrationSettingIsSavedAtOnce) {
    EXPECT_TRUE(KilnNativeMethod::IsVibrationEnabled()) << "on when never set";
    Send("SetVibrationEnabled", "0");
    PlayerPrefs::ReloadForTests();  // what is on disk
    // The default of -1 tells a key that was never saved from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("vibrate", -1), 0);
    EXPECT_FALSE(KilnNativeMethod::IsVibrationEnabled());
    Send("SetVibrationEnabled", "yes");
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("vibrate", -1), 0) << "a non-integer changes nothing";
    Send("SetVibrationEnabled", "1");
    PlayerPrefs::ReloadForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("vibrate", -1), 1);
    EXPECT_TRUE(KilnNativeMethod::IsVibrationEnabled());
}

TEST_F(HostMessages, ALaterReceiverDoesNotRegisterAndPassesMessagesOn) {
    KilnNativeMethod* first = KilnNativeMethod::Instance;
    h.LoadScene("Loading");  // the first scene again brings a second receiver
    ASSERT_EQ(KilnNativeMethod::Instance, first);
    GameObject* found = GameObject::Find(KilnNativeMethod::kReceiverName);
    ASSERT_NE(found, nullptr);
    ASSERT_NE(found, &first->gameObject()) << "the scene's own copy is found first";
    // The message goes to the object found by name, the second receiver, which hands it to the
    // registered first one; its own itemInfo stays empty.
    Send("SetSelectedVoxelInfo", kRecord);
    Send("EnableTutorial");
    EXPECT_EQ(first->itemInfo.path, "/models/cat.vox");
    EXPECT_TRUE(first->isTutorialEnabled);
    EXPECT_EQ(found->GetComponent<KilnNativeMethod>()->itemInfo.path, "");
    // Leaving "Loading" destroys the second receiver with its scene, so the name leads to the
    // first one again.
    h.LoadScene("Home");
    EXPECT_EQ(GameObject::Find(KilnNativeMethod::kReceiverName), &first->gameObject());
}

}  // namespace
