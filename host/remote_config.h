#pragma once
// Settings that can change without a new release. The values arrive through the engine's
// remote-settings service; each new set is copied into the preference store (so it is there
// before the service answers on the next start) and handed to the host in one JSON message,
// "setRemoteConfig". Also the fixed settings the painting scene reads.
#include <string>
#include <string_view>

namespace kiln {

class RemoteConfig {
public:
    // The service key (and preference key) of the review state of the release channel.
    static inline std::string channel_review_state_key = "channel_review_state";
    static constexpr std::string_view kChannelReviewStateDefault = "true_29";
    // The download address of the companion application package.
    static constexpr std::string_view kVelmoraUrlKey = "velmora_url";
    static constexpr std::string_view kVelmoraUrlDefault = "https://downloads.example.com/velmora/velmora.apk";

    // Free colour switches of a model, copied by the painting scene at start.
    static constexpr int free_change_color_config = 1;

    // Registers HandleUpdatedEventHandler with the service's update notification. Called once
    // per run, when the loading scene starts.
    static void LoadingConfig();
    // One update: stores both values (a missing key stores its default), then logs and sends
    // {"velmora_url": ..., "channel_review_state": ...} to the host.
    static void HandleUpdatedEventHandler();

    // The stored values, with their defaults.
    static std::string GetChannelReviewState();
    static void SetChannelReviewState(const std::string& value);  // saves the store at once
    static std::string GetVelmoraUrl();
    static void SetVelmoraUrl(const std::string& value);          // saved with the next save
};

}  // namespace kiln
