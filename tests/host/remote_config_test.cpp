// Remote settings as the game keeps them: defaults with no answer, each answer stored and sent
// to the host once, a missing key stored with its default.
#include <gtest/gtest.h>

#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/net/remote_settings.h"
#include "engine/testing/harness.h"
#include "host/remote_config.h"

namespace kiln {
namespace {

TEST(RemoteConfig, WithNoAnswerTheDefaultsAreReadAndTheHostHearsNothing) {
    engine::Harness h;
    RemoteConfig::LoadingConfig();
    h.RunFor(3.0);
    EXPECT_EQ(RemoteConfig::GetChannelReviewState(), "true_29");
    EXPECT_EQ(RemoteConfig::GetVelmoraUrl(), RemoteConfig::kVelmoraUrlDefault);
    EXPECT_EQ(h.host().Count("setRemoteConfig"), 0u);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("channel_review_state"));
}

TEST(RemoteConfig, TwoAnswersSendTwoMessagesEachWithItsOwnValues) {
    engine::Harness h;
    auto& service = engine::RemoteSettings::Current();
    service.pollSeconds = 1.0f;
    RemoteConfig::LoadingConfig();
    const std::string file = service.source();
    ASSERT_TRUE(engine::WriteAllText(file, R"({"channel_review_state":"false_31","velmora_url":"https://example.com/v2.apk","other":3})"));
    h.RunFor(1.5);
    ASSERT_EQ(h.host().Count("setRemoteConfig"), 1u);
    EXPECT_EQ(h.host().Calls("setRemoteConfig")[0].args,
              (engine::HostArgs{R"({"velmora_url":"https://example.com/v2.apk","channel_review_state":"false_31"})"}));
    EXPECT_EQ(RemoteConfig::GetChannelReviewState(), "false_31");
    // The review state is saved at once: a fresh read of the store still has it.
    engine::PlayerPrefs::ReloadForTests();
    EXPECT_EQ(RemoteConfig::GetChannelReviewState(), "false_31");

    // The second answer lacks the address: its default is stored over the earlier value.
    ASSERT_TRUE(engine::WriteAllText(file, R"({"channel_review_state":"true_32"})"));
    h.RunFor(1.5);
    ASSERT_EQ(h.host().Count("setRemoteConfig"), 2u);
    EXPECT_EQ(h.host().Calls("setRemoteConfig")[1].args,
              (engine::HostArgs{std::string(R"({"velmora_url":")") + std::string(RemoteConfig::kVelmoraUrlDefault) +
                                R"(","channel_review_state":"true_32"})"}));
    EXPECT_EQ(RemoteConfig::GetVelmoraUrl(), RemoteConfig::kVelmoraUrlDefault);
    EXPECT_TRUE(h.LogContains("RemoteConfig: {\"velmora_url\""));
}

}  // namespace
}  // namespace kiln
