// The remote-settings answer on arbitrary text: a JSON object replaces the values and reaches
// the game's handler (which stores two of them and tells the host), anything else changes
// nothing. Never a crash; every key reads back in every type.
#include "engine/net/remote_settings.h"
#include "engine/testing/harness.h"
#include "fuzz_support.h"
#include "host/remote_config.h"

using namespace kiln;
using kiln::fuzz::Check;

namespace {
// Ended by an exit handler registered after the statics it touches were made, so it goes
// before them.
engine::Harness* harness = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    harness = new engine::Harness();
    std::atexit([] { delete harness; });
    RemoteConfig::LoadingConfig();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    engine::RemoteSettings& settings = engine::RemoteSettings::Current();
    const int before = settings.answerCount();
    const bool taken = settings.ApplyAnswer(fuzz::Text(data, size), "fuzz answer");
    Check(settings.answerCount() == before + (taken ? 1 : 0));
    for (const std::string& key : settings.Keys()) {
        Check(settings.HasKey(key));
        (void)settings.GetString(key);
        (void)settings.GetInt(key, 7);
        (void)settings.GetBool(key);
    }
    if (taken) {
        Check(RemoteConfig::GetChannelReviewState() ==
              settings.GetString(RemoteConfig::channel_review_state_key, RemoteConfig::kChannelReviewStateDefault));
    }
    return 0;
}
