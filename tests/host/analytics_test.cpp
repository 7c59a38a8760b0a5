/*
 * Drives the static functions of Analytics against a RecordingHost, which notes each host call and
 * returns preset answers, then compares the notes with an expected list, entry by entry and in
 * order. A second test runs some of the same functions after the host has been reset and checks
 * that reports do not throw and that queries answer false.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/host/recording_host.h"
#include "engine/testing/harness.h"
#include "host/analytics.h"

using namespace engine;
using kiln::Analytics;

namespace {

TEST(AnalyticsCalls, StaticCallsOnTheAnalyticsClass) {
    Harness h;
    RecordingHost host;
    host.Install();
    host.Answer("checkPlatformMarket", true);
    host.Answer("IsHUAWEIChannel", false);

    Analytics::SetThinkTrackEvent("enter_editor", std::string("{\"pic_name\":\"Cat\"}"));
    Analytics::SetThinkTrackEvent("tap_save", std::nullopt);
    Analytics::SetThinkTrackEvent("", std::string("{}"));  // not sent
    Analytics::SetThinkUser("{\"best_combo\":12}");
    Analytics::SetThinkUserAdd("{\"coins_consum\":50}");
    Analytics::LogAdjustEvent("ab12cd");
    Analytics::LogAdjustEvent("");  // not sent
    EXPECT_TRUE(Analytics::CheckPlatformMarket());
    Analytics::JumpPlatformMarket();
    EXPECT_FALSE(Analytics::IsHUAWEIChannel());
    // The value contains quotes, so the JSON sent to the host must carry them escaped, under the
    // key given by the second argument.
    Analytics::TrackSimpleEvent("get_coins", "coins_point", "level \"x\"");

    std::vector<std::pair<std::string, HostArgs>> expected = {
        {"setThinkTrackEvent", {"enter_editor", "{\"pic_name\":\"Cat\"}"}},
        {"setThinkTrackEvent", {"tap_save", HostValue()}},
        {"setThinkUser", {"{\"best_combo\":12}"}},
        {"setThinkUserAdd", {"{\"coins_consum\":50}"}},
        {"logAdjustEvent", {"ab12cd"}},
        {"checkPlatformMarket", {}},
        {"jumpPlatformMarket", {}},
        {"IsHUAWEIChannel", {}},
        {"setThinkTrackEvent", {"get_coins", "{\"coins_point\":\"level \\\"x\\\"\"}"}},
    };
    // Asserted before the loop, which indexes calls() by the positions of the list. Eleven calls
    // are made above and nine are expected, as the two with an empty first argument must not
    // arrive.
    ASSERT_EQ(host.calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const HostCall& c = host.calls()[i];
        EXPECT_EQ(c.kind, HostCallKind::CallStatic);
        EXPECT_EQ(c.className, Analytics::kClass);
        EXPECT_EQ(c.method, expected[i].first);
        EXPECT_EQ(c.args, expected[i].second) << c.ToString();
    }
}

TEST(AnalyticsCalls, AHostWithoutTheClassOnlyLosesTheReports) {
    Harness h;
    // From here no answer was prepared by a host, so both queries must fall back to false.
    Host::Reset();
    EXPECT_NO_THROW(Analytics::SetThinkTrackEvent("enter_editor", std::nullopt));
    EXPECT_FALSE(Analytics::CheckPlatformMarket());
    EXPECT_FALSE(Analytics::IsHUAWEIChannel());
}

}  // namespace
