#include "painting/achievement_manager.h"

#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/io/file_util.h"
#include "engine/io/json.h"
#include "engine/io/paths.h"

namespace kiln {

void AchievementManager::Awake() {
    if (!engine::RegisterSingleton(this, Instance)) return;
    engine::DontDestroyOnLoad(&gameObject());
    LoadRecord();
}

void AchievementManager::AddCurrentModelInBlockCount(const std::string& modelName, int32_t count) {
    blocksDic[modelName] = count;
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
        out[name] = int32_t(n);
    }
    return out;
}

std::string AchievementManager::FormatRecord(const BlockCounts& counts) {
    engine::Json j = engine::Json::object();
    for (const auto& [name, count] : counts) j[name] = count;
    return engine::JsonUtility::Dump(j, /*prettyPrint=*/false);
}

void AchievementManager::LoadRecord() {
    achievementFilePath = engine::Paths::Combine(engine::Paths::PersistentDataPath(), kFileName);
    blocksDic.clear();
    if (!engine::Exists(achievementFilePath)) return;
    std::optional<std::string> text = engine::ReadAllText(achievementFilePath);
    if (!text) return;
    blocksDic = ParseRecord(*text, achievementFilePath);
}

}  // namespace kiln
