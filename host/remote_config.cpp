/*
 * Copies remote settings into the preference store and passes them on to the host. LoadingConfig
 * subscribes once, and each update then runs the handler, which stores the values, reads them back
 * and sends them as JSON. The getters read only the store, so they can answer before any update
 * arrives.
 */
#include "host/remote_config.h"

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/io/player_prefs.h"
#include "engine/net/remote_settings.h"
#include "host/android_native_code.h"

namespace kiln {

void RemoteConfig::LoadingConfig() {
    engine::RemoteSettings::Current().AddUpdatedListener([] { HandleUpdatedEventHandler(); });
}

void RemoteConfig::HandleUpdatedEventHandler() {
    const engine::RemoteSettings& service = engine::RemoteSettings::Current();
    // A key missing from the service replaces the stored value with the default, so an old remote
    // value does not linger.
    SetChannelReviewState(service.GetString(channel_review_state_key, kChannelReviewStateDefault));
    SetVelmoraUrl(service.GetString(kVelmoraUrlKey, kVelmoraUrlDefault));
    engine::Json config = engine::Json::object();
    // Both values are read back through the getters, so the host receives exactly what the game
    // will read.
    config[std::string(kVelmoraUrlKey)] = GetVelmoraUrl();
    config[channel_review_state_key] = GetChannelReviewState();
    const std::string json = engine::JsonUtility::Dump(config, false);
    engine::Log::Info("RemoteConfig: " + json);
    AndroidNativeCode::SetRemoteConfig(json);
}

std::string RemoteConfig::GetChannelReviewState() {
    return engine::PlayerPrefs::GetString(channel_review_state_key, kChannelReviewStateDefault);
}

void RemoteConfig::SetChannelReviewState(const std::string& value) {
    engine::PlayerPrefs::SetString(channel_review_state_key, value);
    engine::PlayerPrefs::Save();
}

std::string RemoteConfig::GetVelmoraUrl() { return engine::PlayerPrefs::GetString(kVelmoraUrlKey, kVelmoraUrlDefault); }

void RemoteConfig::SetVelmoraUrl(const std::string& value) { engine::PlayerPrefs::SetString(kVelmoraUrlKey, value); }

}  // namespace kiln
