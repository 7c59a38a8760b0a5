// Analytics reports as the host receives them: each event's name and JSON properties, the
// model properties and their per-model counters, user properties and attribution tokens.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"
#include "host/analytics.h"
#include "host/kiln_native_method.h"
#include "host/tga_event.h"

namespace kiln {
namespace {

using engine::HostArgs;

// Gives the tests a live receiver holding a known model. Events read the model from the receiver
// when they are sent, so a test changes itemInfo between two calls to vary the output.
class Events : public ::testing::Test {
protected:
    engine::Harness h;
    KilnNativeMethod* native = nullptr;
    void SetUp() override {
        native = KilnNativeMethod::Create();
        // The model is filled in after this frame, so nothing the receiver does during it can
        // replace the test's values.
        h.Step();
        // Eleven comma-separated fields, the sixth of them empty. Dereferencing the result relies
        // on the row being parsed. Cat, animals and the date come back in the events as pic_name,
        // pic_kind and update_times.
        native->itemInfo = *Info::Parse("7,Cat,0,1,Ann,,3,animals,/m/cat.vox,1,2024-05-01");
    }
    // The events sent, as "name properties".
    std::vector<std::string> Sent() {
        std::vector<std::string> out;
        // The second argument is the JSON as text, so the comparisons cover the order of the
        // properties as well as their values.
        for (const auto& c : h.host().Calls("setThinkTrackEvent"))
            out.push_back(c.args[0].AsString() + " " + c.args[1].AsString());
        return out;
    }
};

// Six events are tracked and five arrive. The frequency belongs to a pair of model and event name:
// enter_editor counts 1, then 2, while finish_pic starts again at 1.
TEST_F(Events, ModelEventsCarryTheModelAndCountThemselvesPerModel) {
    TGAEvent::TrackModelEvent("enter_editor", {.is2DMode = false, .bestCombo = 12});
    // In 2D mode the kind is sent as 2D in place of the category, but the count goes on from the
    // 3D call because the mode is not part of its key.
    TGAEvent::TrackModelEvent("enter_editor", {.is2DMode = true, .bestCombo = 12});
    // A duration is appended after update_times when one is given; the other events here have no
    // such property.
    TGAEvent::TrackModelEvent("finish_pic", {.bestCombo = 3, .duration = 61.5f});
    // A theme category is sent twice, as the kind and as the lock.
    native->itemInfo.categoryName = "summer theme";
    TGAEvent::TrackModelEvent("enter_sharing", {});
    native->itemInfo.categoryName = "animals";
    // With this flag at 0 an ordinary category reports the lock as reward instead of free.
    native->itemInfo.shouldLoadInterstitialAd = 0;
    TGAEvent::TrackModelEvent("quit_editor", {});
    native->itemInfo.categoryName = "";  // not sent
    TGAEvent::TrackModelEvent("video_save", {});
    const std::string tail = R"(,"update_times":"2024-05-01")";
    EXPECT_EQ(Sent(), (std::vector<std::string>{
        R"(enter_editor {"pic_name":"Cat","pic_kind":"animals","pic_new":1,"pic_lock":"free","frequency":1,"best_combo":12)" + tail + "}",
        R"(enter_editor {"pic_name":"Cat","pic_kind":"2D","pic_new":1,"pic_lock":"free","frequency":2,"best_combo":12)" + tail + "}",
        R"(finish_pic {"pic_name":"Cat","pic_kind":"animals","pic_new":1,"pic_lock":"free","frequency":1,"best_combo":3)" + tail + R"(,"duration":61.5})",
        R"(enter_sharing {"pic_name":"Cat","pic_kind":"summer theme","pic_new":1,"pic_lock":"summer theme","frequency":1,"best_combo":0)" + tail + "}",
        R"(quit_editor {"pic_name":"Cat","pic_kind":"animals","pic_new":1,"pic_lock":"reward","frequency":1,"best_combo":0)" + tail + "}",
    }));
    // The count is kept in the player preferences under model, event and the word Frequency,
    // joined by bars.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Cat|enter_editor|Frequency"), 2);
}

TEST_F(Events, ToolAndComboEventsReadTheOpeningCountWithoutCountingThemselves) {
    // Sets the stored opening count to a value that two further events could not produce by
    // themselves, so the 4 in both results must have been read from here.
    engine::PlayerPrefs::SetInt("Cat|enter_editor|Frequency", 4);
    // The flag selects the 2D kind, as the two results show. The tool index is text and keeps its
    // leading zero.
    TGAEvent::TrackPropEvent("04", false);
    TGAEvent::TrackComboEvent("Great", true);
    EXPECT_EQ(Sent(), (std::vector<std::string>{
        R"(use_prop {"pic_name":"Cat","pic_kind":"animals","frequency":4,"update_times":"2024-05-01","prop_index":"04"})",
        R"(combo {"pic_name":"Cat","pic_kind":"2D","frequency":4,"update_times":"2024-05-01","combo_title":"Great"})",
    }));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Cat|enter_editor|Frequency"), 4);
}

TEST_F(Events, TheOtherEventsAsTheHostGetsThem) {
    // An event without properties still sends an object, the empty one.
    TGAEvent::TrackEvent("tap_home");
    TGAEvent::TrackCoinEvent("level", 24);
    TGAEvent::TrackCoinEvent("random", 1);
    TGAEvent::TrackConsumeCoinEvent("box", 100);
    TGAEvent::TrackPropertyTutorialEvent(2, "click_end");
    TGAEvent::TrackPaintTutorial3DEvent("A3");
    TGAEvent::TrackAttendanceReceivePrizeEvent(5);
    TGAEvent::TrackInIslandEvent("share");
    // 12.25 has an exact binary form, so the float prints without rounding digits.
    TGAEvent::TrackOutIslandEvent("out_icon", 12.25f);
    // The first argument becomes the name of a property and the second its value, which gives
    // "edit_model":"rotate".
    TGAEvent::TrackIslandModelBehaviourEvent("edit_model", "rotate", 1);
    TGAEvent::TrackIslandTutorialEvent("S01");
    TGAEvent::TrackIslandSocialEvent("video_share", 0);
    TGAEvent::TrackIslandUnlockEvent("S02", 2);
    EXPECT_EQ(Sent(), (std::vector<std::string>{
        "tap_home {}",
        R"(get_coins {"coins_point":"level","coins_num":24})",
        R"(get_coins {"coins_point":"random","coins_num":1})",
        R"(consum_coins {"coins_point":"box","coins_num":100})",
        R"(property_tutorial {"tutorial_type":2,"behaviourType":"click_end"})",
        R"(paint_tutorial_3d {"tutorial_step_3d":"A3"})",
        R"(attendance_receive_prize {"day_index":5})",
        R"(in_island {"island_point":"share"})",
        R"(out_island {"island_point":"out_icon","duration":12.25})",
        R"(island_model_behaviour {"edit_model":"rotate","island_index":1})",
        R"(island_tutorial {"tutorial_step":"S01"})",
        R"(island_social {"social_type":"video_share","island_index":0})",
        R"(island_unlock {"unlock_step":"S02","island_index":2})",
    }));
}

TEST_F(Events, UserPropertiesAndToolUseCounters) {
    TGAEvent::SetUserProperty("best_combo_3D", 40);
    TGAEvent::AddUserProperty("coins_consum", 50);
    // A tool's use is sent as the running total through setThinkUser, not as an increment: bomb
    // goes 1, 2, and bucket has a count of its own.
    TGAEvent::CountToolUse("bomb");
    TGAEvent::CountToolUse("bomb");
    TGAEvent::CountToolUse("bucket");
    std::vector<std::string> users;
    // Filtering the full call list keeps the two methods in the order they were called, which two
    // separate lists would lose.
    for (const auto& c : h.host().calls())
        if (c.method == "setThinkUser" || c.method == "setThinkUserAdd") users.push_back(c.method + " " + c.args[0].AsString());
    EXPECT_EQ(users, (std::vector<std::string>{
        R"(setThinkUser {"best_combo_3D":40})", R"(setThinkUserAdd {"coins_consum":50})",
        R"(setThinkUser {"bomb_used":1})", R"(setThinkUser {"bomb_used":2})", R"(setThinkUser {"bucket_used":1})"}));
    // The stored key and the sent property differ: use_bomb_times in the preferences, bomb_used at
    // the host.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("use_bomb_times"), 2);
}

TEST_F(Events, CompletionCountsSendTheTwoAndThreeModelTokens) {
    // The tokens are matched by position: two models, three models, promotion. The accessor
    // returns a reference, so the assignment changes what the trackers read.
    TGAEvent::tokens() = {"two222", "thr333", "pro444"};
    std::vector<std::string> perCount;
    // The argument is the number finished before this model, so before + 1 is tested for division
    // by 2 and by 3. Before 3 makes 4 and sends the first token; before 4 makes 5 and sends none.
    for (int before = 0; before <= 6; ++before) {
        // Cleared on each pass, so the collected tokens belong to one count.
        h.host().ClearCalls();
        TGAEvent::TrackCompletedTemplateAttribution(before);
        std::string tokens;
        for (const auto& c : h.host().Calls("logAdjustEvent")) tokens += c.args[0].AsString() + ";";
        perCount.push_back(tokens);
    }
    // before 1 -> 2 models, before 2 -> 3 models, before 5 -> 6 models (both), ...
    EXPECT_EQ(perCount, (std::vector<std::string>{"", "two222;", "thr333;", "two222;", "", "two222;thr333;", ""}));
    h.host().ClearCalls();
    TGAEvent::TrackPromotionAttribution();
    EXPECT_EQ(h.host().Calls("logAdjustEvent")[0].args, (HostArgs{"pro444"}));
    // Unset tokens are settings left empty: nothing is sent.
    TGAEvent::tokens() = {};
    h.host().ClearCalls();
    // The same count sent two222 above, so silence here comes from the empty setting.
    TGAEvent::TrackCompletedTemplateAttribution(1);
    TGAEvent::TrackPromotionAttribution();
    EXPECT_EQ(h.host().Count("logAdjustEvent"), 0u);
}

// Written without the fixture so that no receiver is created. There is then no model to describe,
// and both trackers must return without sending.
TEST(EventsWithoutReceiver, ModelEventsNeedTheReceiver) {
    engine::Harness h;
    TGAEvent::TrackModelEvent("enter_editor", {});
    TGAEvent::TrackPropEvent("02", false);
    EXPECT_EQ(h.host().Count("setThinkTrackEvent"), 0u);
}

}  // namespace
}  // namespace kiln
