#pragma once
// The remote-settings service: typed values by key that can change without a new release,
// and a notification each time a new set of values has arrived.
//
// Where the values come from is a setting, the source: a JSON file on this machine or an
// http(s) address that answers with one JSON object. The file is read again every
// `pollSeconds` of real time and the address fetched again (on a worker thread, see
// WebRequest) at the same interval; an answer whose text differs from the last one replaces
// every value and notifies the listeners, on the main thread. An answer that is not a JSON
// object is logged and changes nothing. With no source, or a source that never answers, no
// value exists and no listener runs.
//
//   auto& settings = engine::RemoteSettings::Current();
//   settings.AddUpdatedListener([&] { use(settings.GetString("channel_review_state", "true_29")); });
//
// The default source is $KILN_REMOTE_SETTINGS when set, else the file "remote_settings.json"
// in the persistent data folder.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/system.h"
#include "engine/io/json.h"

namespace engine {

class RemoteSettings : public System {
public:
    using Listener = std::function<void()>;

    static RemoteSettings& Current();
    // $KILN_REMOTE_SETTINGS, else <persistent data>/remote_settings.json.
    static std::string DefaultSource();

    uint64_t AddUpdatedListener(Listener listener);
    bool RemoveUpdatedListener(uint64_t id);

    // The source: a file path or an http(s) address. Setting it forgets the last answer's
    // text, so the next answer notifies even when it is the same as before.
    void SetSource(std::string source);
    const std::string& source();
    float pollSeconds = 30.0f;

    // Values of the latest answer. A string reads numbers and booleans in their JSON form; an
    // integer reads a whole number or a string holding one.
    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    bool GetBool(std::string_view key, bool defaultValue = false) const;
    std::vector<std::string> Keys() const;

    // Takes an answer as if the source had sent it: a JSON object replaces every value and
    // notifies; anything else is logged (naming `origin`) and ignored. True when taken.
    bool ApplyAnswer(std::string_view jsonText, std::string_view origin = "remote settings");
    // Answers taken so far.
    int answerCount() const { return answers_; }

    // Checks the source when it is due (every frame's beginning).
    void OnFrameBegin() override;
    // Checks the source now (a file is read at once; an address is fetched in the background).
    void Poll();

private:
    const Json* Find(std::string_view key) const;
    void PollFile(const std::string& path);
    void Take(const std::string& text, std::string_view origin);

    std::optional<std::string> source_;
    Json values_ = Json::object();
    std::string lastText_;
    bool haveLast_ = false;
    bool fetching_ = false;
    double nextPoll_ = 0;
    int answers_ = 0;
    uint64_t nextListener_ = 0;
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
};

}  // namespace engine
