// The remote-settings service: a settings file read again on its interval, each new answer
// notifying once; an address fetched in the background; answers that are not objects ignored.
#include <gtest/gtest.h>

#include <thread>

#include "engine/io/file_util.h"
#include "engine/net/remote_settings.h"
#include "engine/net/web_request.h"
#include "engine/testing/harness.h"
#include "local_http_server.h"

namespace engine {
namespace {

TEST(RemoteSettings, AFileIsReadAgainAndEachNewAnswerNotifiesOnce) {
    Harness h;
    const std::string file = h.PersistentPath("remote_settings.json");
    auto& rs = RemoteSettings::Current();
    EXPECT_EQ(rs.source(), file);  // the default source
    rs.pollSeconds = 1.0f;
    std::vector<std::string> seen;
    rs.AddUpdatedListener([&] { seen.push_back(rs.GetString("channel_review_state", "none")); });

    h.RunFor(2.0);
    EXPECT_TRUE(seen.empty());  // no file: no answer, no value
    EXPECT_FALSE(rs.HasKey("channel_review_state"));

    ASSERT_TRUE(WriteAllText(file, R"({"channel_review_state":"false_30","count":"12","on":true,"n":5})"));
    h.RunFor(1.2);
    ASSERT_EQ(seen, std::vector<std::string>{"false_30"});
    EXPECT_EQ(rs.GetInt("count", 0), 12);
    EXPECT_EQ(rs.GetInt("n", 0), 5);
    EXPECT_EQ(rs.GetString("n"), "5");
    EXPECT_TRUE(rs.GetBool("on", false));
    EXPECT_EQ(rs.GetInt("missing", 7), 7);

    h.RunFor(3.0);  // the same text again: no new notification
    EXPECT_EQ(seen.size(), 1u);

    ASSERT_TRUE(WriteAllText(file, "[1, 2]"));  // not an object: ignored, values kept
    h.RunFor(1.2);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(rs.GetString("channel_review_state"), "false_30");

    ASSERT_TRUE(WriteAllText(file, R"({"other":1})"));  // a new answer replaces every value
    h.RunFor(1.2);
    ASSERT_EQ(seen, (std::vector<std::string>{"false_30", "none"}));
    EXPECT_EQ(rs.answerCount(), 2);
}

TEST(RemoteSettings, AFileLargerThanAnAnswerMayBeIsNotRead) {
    Harness h;
    const std::string file = h.PersistentPath("remote_settings.json");
    auto& rs = RemoteSettings::Current();
    rs.pollSeconds = 1.0f;
    // A valid object, padded with blanks past the bound an answer from an address has.
    std::string big = R"({"channel_review_state":"false_30"})";
    big += std::string(WebRequestOptions{}.maxBodyBytes, ' ');
    ASSERT_TRUE(WriteAllText(file, big));
    h.RunFor(1.2);
    EXPECT_EQ(rs.answerCount(), 0);
    EXPECT_FALSE(rs.HasKey("channel_review_state"));
    EXPECT_TRUE(h.LogContains("more than the"));
}

TEST(RemoteSettings, AnAddressIsFetchedInTheBackground) {
    Harness h;
    testing::LocalHttpServer server;
    server.Respond(200, R"({"velmora_url":"https://example.com/v.apk"})");
    auto& rs = RemoteSettings::Current();
    rs.SetSource(server.Url("/settings"));
    int notified = 0;
    rs.AddUpdatedListener([&] { ++notified; });
    for (int i = 0; i < 300 && notified == 0; ++i) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(notified, 1);
    EXPECT_EQ(rs.GetString("velmora_url"), "https://example.com/v.apk");
    EXPECT_EQ(server.requests(), 1);
}

}  // namespace
}  // namespace engine
