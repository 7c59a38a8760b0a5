/*
 * Holds one set of JSON values read by key and refreshes it from a file or a web address.
 * OnFrameBegin calls Poll when the interval has run out; Poll reads a file at once or starts a GET
 * whose callback comes later, and both ways end in Take. Take drops a text equal to the last one
 * and passes other text to ApplyAnswer, which replaces the values before it runs the listeners.
 */
#include "engine/net/remote_settings.h"

#include <charconv>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/host/host.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/net/web_request.h"

namespace engine {

RemoteSettings& RemoteSettings::Current() { return Runtime::Current().GetSystem<RemoteSettings>(); }

std::string RemoteSettings::DefaultSource() {
    if (const char* env = std::getenv("KILN_REMOTE_SETTINGS"); env && *env) return env;
    return Paths::Combine(Paths::PersistentDataPath(), "remote_settings.json");
}

uint64_t RemoteSettings::AddUpdatedListener(Listener listener) {
    // Counting up before use makes the first id 1, so 0 can stand for no listener.
    listeners_.push_back({++nextListener_, std::move(listener)});
    return nextListener_;
}

bool RemoteSettings::RemoveUpdatedListener(uint64_t id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        if (it->id == id) {
            listeners_.erase(it);
            return true;
        }
    return false;
}

void RemoteSettings::SetSource(std::string source) {
    source_ = std::move(source);
    haveLast_ = false;
    nextPoll_ = 0;
}

const std::string& RemoteSettings::source() {
    // An empty source given to SetSource still counts as set, so the default does not replace it
    // and Poll does nothing.
    if (!source_) source_ = DefaultSource();
    return *source_;
}

const Json* RemoteSettings::Find(std::string_view key) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? nullptr : &*it;
}

bool RemoteSettings::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::string RemoteSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const Json* v = Find(key);
    // A key that holds null exists for HasKey but reads as the default here.
    if (!v || v->is_null()) return std::string(defaultValue);
    if (v->is_string()) return v->get<std::string>();
    if (v->is_number() || v->is_boolean()) return JsonUtility::Dump(*v, false);
    return std::string(defaultValue);
}

int RemoteSettings::GetInt(std::string_view key, int defaultValue) const {
    const Json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_number_integer()) return int(v->get<int64_t>());
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        int out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole string must be the number: "12" gives 12, while "12px" stops early and an
        // out-of-range number fails, so both give the default.
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
    }
    return defaultValue;
}

bool RemoteSettings::GetBool(std::string_view key, bool defaultValue) const {
    const Json* v = Find(key);
    if (!v) return defaultValue;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        if (s == "true") return true;
        if (s == "false") return false;
    }
    return defaultValue;
}

std::vector<std::string> RemoteSettings::Keys() const {
    std::vector<std::string> keys;
    for (auto it = values_.begin(); it != values_.end(); ++it) keys.push_back(it.key());
    return keys;
}

bool RemoteSettings::ApplyAnswer(std::string_view jsonText, std::string_view origin) {
    auto parsed = JsonUtility::Parse(jsonText, origin);
    if (!parsed) return false;
    if (!parsed->is_object()) {
        Log::Warning("remote settings: the answer of " + std::string(origin) + " is not a JSON object; ignored");
        return false;
    }
    // Values and text are stored before the listeners run, so a listener reads the new set, and
    // one that calls SetSource does not have its reset of haveLast_ overwritten.
    values_ = std::move(*parsed);
    lastText_ = std::string(jsonText);
    haveLast_ = true;
    ++answers_;
    // A copy, so a listener may add or remove listeners.
    auto snapshot = listeners_;
    // A listener removed during this round still runs from the copy; one added waits for the next
    // answer.
    for (const Entry& e : snapshot)
        if (e.fn) e.fn();
    return true;
}

void RemoteSettings::Take(const std::string& text, std::string_view origin) {
    if (haveLast_ && text == lastText_) return;
    if (!ApplyAnswer(text, origin)) {
        // Remember the bad text too, so it is logged once rather than at every poll.
        lastText_ = text;
        haveLast_ = true;
    }
}

void RemoteSettings::PollFile(const std::string& path) {
    if (!Exists(path)) return;
    // The same bound as an answer fetched from an address.
    auto text = ReadAllText(path, WebRequestOptions{}.maxBodyBytes);
    if (text) Take(*text, path);
}

void RemoteSettings::Poll() {
    const std::string& from = source();
    if (from.empty()) return;
    if (!Host::IsWebAddress(from)) {
        PollFile(from);
        return;
    }
    if (fetching_) return;
    fetching_ = true;
    const std::string address = from;
    WebRequest::Get(address, [this, address](const WebResponse& r) {
        // Cleared before the source check, so a fetch whose answer is dropped does not block later
        // ones.
        fetching_ = false;
        if (address != source()) return;  // the source changed meanwhile
        if (!r.ok) {
            Log::Info("remote settings: no answer from " + address + ": " + r.error);
            return;
        }
        Take(r.body, address);
    });
}

void RemoteSettings::OnFrameBegin() {
    const double now = Time::realtimeSinceStartup();
    if (now < nextPoll_) return;
    // Set before Poll, so a listener that calls SetSource during it leaves nextPoll_ at 0 and the
    // new source is polled next frame.
    nextPoll_ = now + double(pollSeconds);
    Poll();
}

}  // namespace engine
