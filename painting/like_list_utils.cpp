/*
 * Keeps the liked-model names in memory and mirrors them to a text file. Loading reads the file
 * through ParseLikeList, which drops blanks and repeats; saving puts a new name at the front,
 * updates the milestones and rewrites the file. Both work on the shared likeList, so LoadLikeList
 * must run before the first SaveLike, or the stored names are overwritten.
 */
#include "painting/like_list_utils.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "painting/paint_data_io.h"

namespace kiln {

std::string LikeListUtils::LikeListPath() {
    return engine::Paths::Combine(engine::Paths::PersistentDataPath(), kFileName);
}

std::vector<std::string> LikeListUtils::ParseLikeList(std::string_view text, std::string_view source) {
    std::vector<std::string> names;
    if (!PaintDataIO::IsPlainText(text)) {
        engine::Log::Warningf("{0}: not a liked-model list (binary data); read as empty", source);
        return names;
    }
    // The set holds views into text, so no name is copied just to be compared.
    std::unordered_set<std::string_view> seen;
    size_t pos = 0;
    int number = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a line feed still counts.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        // Accepts files with CR LF endings: "cat\r" is listed as "cat".
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (!seen.insert(line).second) {
            engine::Log::Warningf("{0}: line {1} skipped: {2} is listed already", source, number, line);
            continue;
        }
        names.emplace_back(line);
    }
    return names;
}

void LikeListUtils::LoadLikeList() {
    likeList.clear();
    const std::string path = LikeListPath();
    if (!engine::Exists(path)) return;
    std::optional<std::string> text = engine::ReadAllText(path);
    if (!text) return;
    likeList = ParseLikeList(*text, path);
}

std::string LikeListUtils::FormatLikeList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        out += n;
        out += '\n';
    }
    return out;
}

void LikeListUtils::SaveLike(std::string_view name) {
    if (name.find('\n') != std::string_view::npos || name.find('\r') != std::string_view::npos) {
        engine::Log::Warningf("liked-model list: the name \"{0}\" holds a line break and is not stored", name);
    } else if (!name.empty() && std::find(likeList.begin(), likeList.end(), name) == likeList.end()) {
        // The new name goes in before the milestones are checked, so the third name makes the size
        // 3 and matches MidUser.
        likeList.insert(likeList.begin(), std::string(name));
        for (const Milestone& m : kMilestones)
            if (likeList.size() == m.count && engine::PlayerPrefs::GetInt(m.key, 0) == 0)
                engine::PlayerPrefs::SetInt(m.key, 1);
        engine::PlayerPrefs::Save();
    }
    // The folder must exist before the file can be written.
    engine::CreateDirectory(engine::Paths::PersistentDataPath());
    engine::WriteAllText(LikeListPath(), FormatLikeList(likeList));
}

}  // namespace kiln
