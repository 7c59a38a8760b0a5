/*
 * Forwards analytics reports and a few yes/no questions to static methods of one host class. The
 * public methods go through CallAnalytics, which looks the class up at each call, so a host
 * installed later is picked up without any reset here.
 */
#include "host/analytics.h"

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/io/json.h"

namespace kiln {

namespace {

// Without the class the result is an empty HostValue, and the yes/no methods return whatever
// AsBool makes of that. Exceptions from the host are not caught here.
engine::HostValue CallAnalytics(std::string_view method, const engine::HostArgs& args) {
    engine::HostClass* c = engine::Host::FindClass(Analytics::kClass);
    if (!c) {
        engine::Log::Debug("analytics: no host class; " + std::string(method) + " not sent");
        return {};
    }
    return c->CallStatic(method, args);
}

}  // namespace

void Analytics::SetThinkTrackEvent(const std::string& eventName, const std::optional<std::string>& propertiesJson) {
    if (eventName.empty()) return;
    CallAnalytics("setThinkTrackEvent",
                  {eventName, propertiesJson ? engine::HostValue(*propertiesJson) : engine::HostValue()});
}

void Analytics::SetThinkUser(const std::string& propertiesJson) { CallAnalytics("setThinkUser", {propertiesJson}); }

void Analytics::SetThinkUserAdd(const std::string& propertiesJson) {
    CallAnalytics("setThinkUserAdd", {propertiesJson});
}

void Analytics::LogAdjustEvent(const std::string& eventToken) {
    if (eventToken.empty()) return;
    CallAnalytics("logAdjustEvent", {eventToken});
}

bool Analytics::CheckPlatformMarket() { return CallAnalytics("checkPlatformMarket", {}).AsBool(); }
void Analytics::JumpPlatformMarket() { CallAnalytics("jumpPlatformMarket", {}); }
bool Analytics::IsHUAWEIChannel() { return CallAnalytics("IsHUAWEIChannel", {}).AsBool(); }

// Building the text through the JSON library escapes quotes in key or value. Key "level" with
// value "7" becomes an object whose "level" is the string "7", not a number. An empty eventName is
// still dropped by SetThinkTrackEvent.
void Analytics::TrackSimpleEvent(const std::string& eventName, const std::string& key, const std::string& value) {
    engine::Json properties = engine::Json::object();
    properties[key] = value;
    SetThinkTrackEvent(eventName, engine::JsonUtility::Dump(properties, false));
}

}  // namespace kiln
