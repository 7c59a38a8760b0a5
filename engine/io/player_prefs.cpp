/*
 * Holds typed key-value preferences in memory and keeps them in one JSON file in the persistent
 * data folder. The public calls lock one mutex and, apart from ReloadForTests, reach the store
 * through Ready(), which loads the file on first use and again when the Paths generation has
 * changed. Changes only mark the store dirty; the file is written by Save(), or by Ready() just
 * before it switches folders. An unreadable or damaged file gives an empty store and a warning.
 */
#include "engine/io/player_prefs.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <variant>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/json.h"
#include "engine/io/paths.h"

// File layout (JSON, one entry per line):
//   {
//       "format": "kiln-prefs",
//       "version": 1,
//       "entries": [
//           {"key":"vibrate","int":1},
//           {"key":"name","string":"line 1\nline 2"},
//           {"key":"volume","float":0.5},
//           {"key64":"/w==","string64":"gA=="}
//       ]
//   }
// A key or string that is not valid UTF-8 is stored base64-encoded under "key64" or
// "string64" so every byte survives. Non-finite floats are stored as "NaN", "Infinity" and
// "-Infinity".

namespace engine {
namespace {

constexpr const char* kFileName = "prefs.json";
constexpr const char* kFormat = "kiln-prefs";
constexpr int kVersion = 1;

using Value = std::variant<int, float, std::string>;

struct Store {
    bool loaded = false;
    // The Paths generation the values were loaded under; a different current one makes Ready()
    // reload.
    uint64_t generation = 0;
    // Fixed at load time, so unsaved values can still be written to the old folder's file after
    // the persistent path has changed.
    std::string path;
    // std::less<> allows lookup by string_view without building a string, and the sorted order
    // gives the file a stable entry order.
    std::map<std::string, Value, std::less<>> values;
    // True while memory holds changes that the file lacks. Loading clears it, and so does a
    // successful save.
    bool dirty = false;
};

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

Store& State() {
    static Store s;
    return s;
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view in) {
    std::string out;
    // Each group of three bytes, the last one possibly partial, becomes four characters: 4 bytes
    // give (4 + 2) / 3 * 4 = 8.
    out.reserve((in.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16 | uint32_t(uint8_t(in[i + 1])) << 8 | uint8_t(in[i + 2]);
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes remain. The single byte FF gives v = FF0000, digits 63 and 48, and so
    // "/w=="; two bytes give three digits and one '='.
    if (i < in.size()) {
        uint32_t v = uint32_t(uint8_t(in[i])) << 16;
        if (i + 1 < in.size()) v |= uint32_t(uint8_t(in[i + 1])) << 8;
        out += kBase64[v >> 18];
        out += kBase64[(v >> 12) & 63];
        out += i + 1 < in.size() ? kBase64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Undoes Base64Encode and returns nullopt for a length that is not a multiple of four or a
// character outside the alphabet. Empty input decodes to an empty string.
std::optional<std::string> Base64Decode(std::string_view in) {
    if (in.size() % 4 != 0) return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(in.size() / 4 * 3);
    for (size_t i = 0; i < in.size(); i += 4) {
        bool last = i + 4 == in.size();
        int pad = 0;
        // Padding counts only at the end of the last group. Anywhere else '=' reaches digit(),
        // which returns -1, and the whole text is refused.
        if (last && in[i + 3] == '=') pad = in[i + 2] == '=' ? 2 : 1;
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int d = (k >= 4 - pad) ? 0 : digit(in[i + size_t(k)]);
            if (d < 0) return std::nullopt;
            v = v << 6 | uint32_t(d);
        }
        // A padded group yields fewer bytes: "/w==" has pad 2 and v = FF0000, so only FF is
        // appended.
        out += char(v >> 16);
        if (pad < 2) out += char((v >> 8) & 0xFF);
        if (pad < 1) out += char(v & 0xFF);
    }
    return out;
}

Json EncodeEntry(const std::string& key, const Value& value) {
    Json e = Json::object();
    // The base64 form has to be chosen before dumping, because JsonUtility::Dump replaces invalid
    // UTF-8 with U+FFFD and the original bytes would be lost.
    if (IsValidUtf8(key)) e["key"] = key;
    else e["key64"] = Base64Encode(key);
    if (const int* i = std::get_if<int>(&value)) {
        e["int"] = *i;
    } else if (const float* f = std::get_if<float>(&value)) {
        // JSON has no literals for these values, so they go out as the strings that DecodeEntry
        // matches.
        if (std::isnan(*f)) e["float"] = "NaN";
        else if (std::isinf(*f)) e["float"] = *f > 0 ? "Infinity" : "-Infinity";
        else e["float"] = *f;
    } else {
        const std::string& s = std::get<std::string>(value);
        if (IsValidUtf8(s)) e["string"] = s;
        else e["string64"] = Base64Encode(s);
    }
    return e;
}

// The outer layout is written by hand and each entry is dumped compactly, which puts one entry on
// each line. The header must stay in step with the checks in DecodeStore.
std::string EncodeStore(const Store& s) {
    std::string text = "{\n    \"format\": \"" + std::string(kFormat) + "\",\n    \"version\": " + std::to_string(kVersion) +
                       ",\n    \"entries\": [";
    bool first = true;
    for (const auto& [key, value] : s.values) {
        // The comma goes before each entry but the first, so none trails the last one, and an
        // empty store still gives a valid empty array.
        text += first ? "\n        " : ",\n        ";
        text += JsonUtility::Dump(EncodeEntry(key, value), false);
        first = false;
    }
    text += "\n    ]\n}\n";
    return text;
}

// Reads one entry; the reason it is unreadable otherwise.
std::string DecodeEntry(const Json& e, std::string& key, Value& value) {
    // An empty return value means success here and in DecodeStore; callers must use key and value
    // only in that case.
    if (!e.is_object()) return "an entry is not an object";
    if (auto k = e.find("key"); k != e.end() && k->is_string()) {
        key = k->get<std::string>();
    } else if (auto k64 = e.find("key64"); k64 != e.end() && k64->is_string()) {
        auto decoded = Base64Decode(k64->get_ref<const std::string&>());
        if (!decoded) return "an entry has a malformed key64";
        key = std::move(*decoded);
    } else {
        return "an entry has no key";
    }
    if (auto i = e.find("int"); i != e.end()) {
        if (!i->is_number_integer()) return "the int of '" + key + "' is not an integer";
        int64_t v = i->get<int64_t>();
        // Unsigned values need their own check: 18446744073709551615 read as int64_t wraps to -1,
        // which would pass the range test below.
        if (i->is_number_unsigned() && i->get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
            return "the int of '" + key + "' is out of range";
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return "the int of '" + key + "' is out of range";
        value = int(v);
    } else if (auto f = e.find("float"); f != e.end()) {
        if (f->is_number()) {
            value = f->get<float>();
        } else if (f->is_string() && *f == "NaN") {
            value = std::numeric_limits<float>::quiet_NaN();
        } else if (f->is_string() && *f == "Infinity") {
            value = std::numeric_limits<float>::infinity();
        } else if (f->is_string() && *f == "-Infinity") {
            value = -std::numeric_limits<float>::infinity();
        } else {
            return "the float of '" + key + "' is not a number";
        }
    } else if (auto s = e.find("string"); s != e.end()) {
        if (!s->is_string()) return "the string of '" + key + "' is not a string";
        value = s->get<std::string>();
    } else if (auto s64 = e.find("string64"); s64 != e.end()) {
        std::optional<std::string> decoded;
        if (s64->is_string()) decoded = Base64Decode(s64->get_ref<const std::string&>());
        if (!decoded) return "the string64 of '" + key + "' is malformed";
        value = std::move(*decoded);
    } else {
        return "the entry '" + key + "' has no value";
    }
    return {};
}

// Reads the whole file into `out`; the reason it is unreadable otherwise.
std::string DecodeStore(const std::string& text, std::map<std::string, Value, std::less<>>& out) {
    if (text.empty()) return "the file is empty";
    std::optional<Json> root;
    try {
        // Parsed directly rather than through JsonUtility::Parse, so the reason goes back to Load,
        // which logs a single warning naming the file.
        root = Json::parse(text);
    } catch (const std::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!root->is_object()) return "the top level is not an object";
    auto format = root->find("format");
    if (format == root->end() || *format != kFormat) return "it is not a preference file";
    auto version = root->find("version");
    if (version == root->end() || !version->is_number_integer() || *version != kVersion)
        return "its version is not " + std::to_string(kVersion);
    auto entries = root->find("entries");
    if (entries == root->end() || !entries->is_array()) return "it has no entry list";
    for (const Json& e : *entries) {
        std::string key;
        Value value;
        std::string reason = DecodeEntry(e, key, value);
        // One bad entry rejects the whole file. `out` may then hold the entries read so far, so
        // the caller must discard it.
        if (!reason.empty()) return reason;
        // When a key occurs twice, the later entry wins.
        out.insert_or_assign(std::move(key), std::move(value));
    }
    return {};
}

// Replaces the store's content with the file's; the caller holds the mutex. A missing file is the
// normal first run and is not logged. Unsaved values are dropped here, so Ready() tries to save
// them first.
void Load(Store& s, uint64_t generation) {
    s.values.clear();
    s.dirty = false;
    // Set before reading, so a file that fails to load is not read and logged again on each
    // access.
    s.loaded = true;
    s.generation = generation;
    s.path = Paths::Combine(Paths::PersistentDataPath(), kFileName);
    if (!Exists(s.path)) {
        if (DirectoryExists(s.path)) Log::Warning(Format("prefs: '{0}' is a folder; starting with an empty store", s.path));
        return;
    }
    auto text = ReadAllText(s.path);
    if (!text) {
        Log::Warning(Format("prefs: cannot read '{0}'; starting with an empty store", s.path));
        return;
    }
    // Decoded into a separate map, so a file that turns out damaged halfway leaves no partial
    // values in the store.
    std::map<std::string, Value, std::less<>> values;
    std::string reason = DecodeStore(*text, values);
    if (!reason.empty()) {
        Log::Warning(Format("prefs: '{0}' is damaged ({1}); starting with an empty store", s.path, reason));
        return;
    }
    s.values = std::move(values);
}

// Writes to the path the store was loaded from. Returns true when there is nothing to write; the
// caller holds the mutex.
bool SaveLocked(Store& s) {
    if (!s.dirty) return true;
    std::string folder = DirectoryName(s.path);
    if (!folder.empty() && !CreateDirectory(folder)) {
        Log::Warning(Format("prefs: cannot save '{0}': its folder cannot be created", s.path));
        return false;
    }
    if (!WriteAllText(s.path, EncodeStore(s))) {
        Log::Warning(Format("prefs: cannot save '{0}'; the values stay in memory", s.path));
        return false;
    }
    // Cleared only after the write succeeded, so a later Save() tries again after a failure.
    s.dirty = false;
    return true;
}

// The store, read from the current persistent folder. Called with the mutex held.
Store& Ready() {
    Store& s = State();
    // Read before Load asks for the path. If the folder changes in between, the store keeps the
    // older number and the next call reloads; the opposite order could pair the new number with
    // the old path.
    uint64_t generation = Paths::PersistentGeneration();
    if (s.loaded && s.generation == generation) return s;
    // The persistent folder moved: changes made so far belong to the old folder's file.
    if (s.loaded && s.dirty) SaveLocked(s);
    Load(s, generation);
    return s;
}

// Stores a value and replaces whatever type the key held before. Writing an identical value leaves
// dirty alone, so the next Save() need not touch the file.
void Put(std::string_view key, Value value) {
    std::lock_guard lock(Mutex());
    Store& s = Ready();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        // The type index is compared first because std::get<float> throws on another type. Floats
        // are compared by their bits: with ==, storing the same NaN again would count as a change,
        // and -0.0 over 0.0 would be ignored.
        bool same = it->second.index() == value.index() &&
                    (std::holds_alternative<float>(value)
                         ? std::memcmp(&std::get<float>(it->second), &std::get<float>(value), sizeof(float)) == 0
                         : it->second == value);
        if (same) return;
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    s.dirty = true;
}

template <typename T>
std::optional<T> Get(std::string_view key) {
    std::lock_guard lock(Mutex());
    Store& s = Ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::nullopt;
    // Types are not converted: after SetInt("volume", 1), GetFloat("volume", 0.5f) returns 0.5.
    // The value is copied out while the mutex is held.
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key).value_or(defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, value); }

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key).value_or(defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Put(key, value); }

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // Moves from the copy that Get returned; the stored string is untouched.
    if (auto v = Get<std::string>(key)) return std::move(*v);
    return std::string(defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

// True for a value of whatever type, so a getter of another type can still return its default for
// this key.
bool PlayerPrefs::HasKey(std::string_view key) {
    std::lock_guard lock(Mutex());
    Store& s = Ready();
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    std::lock_guard lock(Mutex());
    Store& s = Ready();
    auto it = s.values.find(key);
    // Deleting an absent key is not a change and causes no write.
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

// Empties memory only. The next Save() writes a file with an empty entry list rather than removing
// the file.
void PlayerPrefs::DeleteAll() {
    std::lock_guard lock(Mutex());
    Store& s = Ready();
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    std::lock_guard lock(Mutex());
    return SaveLocked(Ready());
}

std::string PlayerPrefs::FilePath() {
    std::lock_guard lock(Mutex());
    // Going through Ready() makes the path follow the current persistent folder; the file itself
    // may not exist yet.
    return Ready().path;
}

void PlayerPrefs::ReloadForTests() {
    std::lock_guard lock(Mutex());
    // Uses State() because Ready() could save pending changes or load a file. Clearing loaded
    // makes the next access read from disk, and unsaved values are discarded.
    Store& s = State();
    s.loaded = false;
    s.values.clear();
    s.dirty = false;
}

}  // namespace engine
