/*
 * Holds the painted counts in a static map and mirrors them to a JSON file. Awake loads the file
 * through ParseRecord; each new count changes the map and then rewrites the whole file through
 * FormatRecord. RecordKey and NameOfKey are inverses that carry model names into JSON member names
 * and back. Map and path are static, so they belong to the class and not to one component.
 */
#include "painting/achievement_manager.h"

#include <limits>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/io/file_util.h"
#include "engine/io/json.h"
#include "engine/io/paths.h"

namespace kiln {

namespace {

// Model names are file names, that is bytes; a JSON member name holds text. A name that is
// not valid UTF-8 is kept as a NUL (which no file name holds), "hex:" and its bytes in hex,
// so that every name reads back as itself.
constexpr std::string_view kBytesKeyPrefix("\0hex:", 5);

// The one-byte name 0xFF is not valid UTF-8 and becomes the prefix followed by "ff". The bytes are
// read as unsigned because a negative char would give a negative index into digits.
std::string RecordKey(const std::string& name) {
    if (engine::IsValidUtf8(name)) return name;
    static const char* digits = "0123456789abcdef";
    std::string key(kBytesKeyPrefix);
    for (unsigned char c : name) {
        key += digits[c >> 4];
        key += digits[c & 15];
    }
    return key;
}

// A key without the prefix is the name itself. After the prefix, an odd number of digits or a
// character outside 0-9 and a-f gives nullopt; upper case is refused because RecordKey writes
// lower case.
std::optional<std::string> NameOfKey(const std::string& key) {
    if (key.compare(0, kBytesKeyPrefix.size(), kBytesKeyPrefix) != 0) return key;
    std::string_view hex = std::string_view(key).substr(kBytesKeyPrefix.size());
    if (hex.size() % 2 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string name;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int hi = value(hex[i]), lo = value(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        name += char(hi * 16 + lo);
    }
    return name;
}

}  // namespace

void AchievementManager::Awake() {
    // A later instance stops here, so it does not reload the file over the counts in memory.
    if (!engine::RegisterSingleton(this, Instance)) return;
    engine::DontDestroyOnLoad(&gameObject());
    LoadRecord();
}

void AchievementManager::AddCurrentModelInBlockCount(const std::string& modelName, int32_t count) {
    blocksDic[modelName] = count;
    // The path is still empty if LoadRecord has not run.
    if (achievementFilePath.empty())
        achievementFilePath = engine::Paths::Combine(engine::Paths::PersistentDataPath(), kFileName);
    engine::CreateDirectory(engine::DirectoryName(achievementFilePath));
    engine::WriteAllText(achievementFilePath, FormatRecord(blocksDic));
}

AchievementManager::BlockCounts AchievementManager::ParseRecord(std::string_view text, std::string_view source) {
    BlockCounts out;
    bool blank = true;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') blank = false;
    // Empty or whitespace-only text is an empty record and gives no warning.
    if (blank) return out;
    std::optional<engine::Json> json = engine::JsonUtility::Parse(text, source);
    if (!json) {
        engine::Log::Warningf("{0}: the painted-count record is damaged; starting an empty record", source);
        return out;
    }
    if (!json->is_object()) {
        engine::Log::Warningf("{0}: the painted-count record is not a JSON object; starting an empty record", source);
        return out;
    }
    for (const auto& [name, value] : json->items()) {
        bool fits = false;
        int64_t n = 0;
        if (value.is_number_integer()) {
            // Unsigned values are compared before the conversion to signed: 18446744073709551615
            // would turn into -1 and pass the range test. A value such as 120.0 is a float and
            // stays out.
            if (value.is_number_unsigned()) {
                uint64_t u = value.get<uint64_t>();
                fits = u <= uint64_t(std::numeric_limits<int32_t>::max());
                n = int64_t(u);
            } else {
                n = value.get<int64_t>();
                fits = n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
            }
        }
        if (!fits) {
            engine::Log::Warningf("{0}: the count of \"{1}\" is not a whole number; left out", source, name);
            continue;
        }
        std::optional<std::string> model = NameOfKey(name);
        if (!model) {
            // NameOfKey fails only on prefixed keys, so substr(1) drops the leading NUL from the
            // message.
            engine::Log::Warningf("{0}: the member name \"{1}\" is damaged; left out", source, name.substr(1));
            continue;
        }
        // If two members decode to the same name, the later one wins.
        out[*model] = int32_t(n);
    }
    return out;
}

std::string AchievementManager::FormatRecord(const BlockCounts& counts) {
    engine::Json j = engine::Json::object();
    for (const auto& [name, count] : counts) j[RecordKey(name)] = count;
    return engine::JsonUtility::Dump(j, /*prettyPrint=*/false);
}

void AchievementManager::LoadRecord() {
    achievementFilePath = engine::Paths::Combine(engine::Paths::PersistentDataPath(), kFileName);
    // Cleared before the file is looked at, so a missing or unreadable file leaves no old counts
    // behind.
    blocksDic.clear();
    if (!engine::Exists(achievementFilePath)) return;
    std::optional<std::string> text = engine::ReadAllText(achievementFilePath);
    if (!text) return;
    blocksDic = ParseRecord(*text, achievementFilePath);
}

}  // namespace kiln
