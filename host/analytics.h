#pragma once
// The host's analytics class, by its static methods. A host without the class loses the
// reports and nothing else: every call is then skipped. The game's events are built on these.
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

class Analytics {
public:
    static constexpr std::string_view kClass = "com.sordane.analytics.Analytics";

    // Not sent when eventName is empty; propertiesJson may be absent (sent as null).
    static void SetThinkTrackEvent(const std::string& eventName, const std::optional<std::string>& propertiesJson);
    static void SetThinkUser(const std::string& propertiesJson);
    static void SetThinkUserAdd(const std::string& propertiesJson);
    // Not sent when the token is empty.
    static void LogAdjustEvent(const std::string& eventToken);
    // true: the rating prompt may be offered.
    static bool CheckPlatformMarket();
    static void JumpPlatformMarket();
    // true: the AR preview may be offered.
    static bool IsHUAWEIChannel();

    // An event with the one string property key = value.
    static void TrackSimpleEvent(const std::string& eventName, const std::string& key, const std::string& value);
};

}  // namespace kiln
