#include "tools/combo_files.h"

#include <charconv>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"

namespace kiln {

namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<int32_t> ParseInt(std::string_view field) {
    field = TrimBlanks(field);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    return v;
}

std::string FilePath(std::string_view folder, std::string_view modelName, std::string_view extension) {
    if (folder.empty() || modelName.empty()) return {};
    return engine::Paths::Combine(folder, engine::FileNameWithinLimit(modelName, extension));
}

}  // namespace

std::string ComboFiles::ComboFilePath(std::string_view folder, std::string_view modelName) {
    return FilePath(folder, modelName, kComboFileExtension);
}

std::string ComboFiles::OptimizedComboFilePath(std::string_view folder, std::string_view modelName) {
    return FilePath(folder, modelName, kOptimizedComboFileExtension);
}

std::string ComboFiles::Format(int32_t maxComboNum, const std::vector<ComboLevel>& levels) {
    std::string text = "-1," + std::to_string(maxComboNum) + '\n';
    for (const ComboLevel& level : levels) text += level.ToString();
    return text;
}

bool ComboFiles::Parse(std::string_view text, int32_t& maxComboNum, std::vector<ComboLevel>& levels,
                       std::string* error) {
    auto fail = [&](int lineNumber, std::string_view reason) {
        if (error) *error = lineNumber > 0 ? "line " + std::to_string(lineNumber) + ": " + std::string(reason) : std::string(reason);
        return false;
    };
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return fail(0, "binary data");
    }
    // Collected first and applied only when every line is sound.
    int32_t max = maxComboNum;
    std::vector<int32_t> counts;
    counts.reserve(levels.size());
    for (const ComboLevel& level : levels) counts.push_back(level.comboAchieveCount);

    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (TrimBlanks(line).empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) return fail(lineNumber, "no ','");
        if (line.find(',', comma + 1) != std::string_view::npos) return fail(lineNumber, "more than two fields");
        const std::optional<int32_t> key = ParseInt(line.substr(0, comma));
        const std::optional<int32_t> value = ParseInt(line.substr(comma + 1));
        if (!key || !value) return fail(lineNumber, "not two decimal integers");
        if (*value < 0) return fail(lineNumber, "negative value");
        if (*key == -1) {
            max = *value;
            continue;
        }
        bool found = false;
        for (size_t i = 0; i < levels.size(); ++i) {
            if (levels[i].comboLevelIndex == *key) {
                counts[i] = *value;
                found = true;
                break;
            }
        }
        if (!found) return fail(lineNumber, "no level " + std::to_string(*key));
    }
    maxComboNum = max;
    for (size_t i = 0; i < levels.size(); ++i) levels[i].comboAchieveCount = counts[i];
    return true;
}

bool ComboFiles::Read(const std::string& path, int32_t& maxComboNum, std::vector<ComboLevel>& levels) {
    if (path.empty() || !engine::Exists(path)) return false;
    const std::optional<std::string> text = engine::ReadAllText(path);
    if (!text) return false;  // reported by the read
    std::string error;
    if (!Parse(*text, maxComboNum, levels, &error)) {
        engine::Log::Warningf("{0}: not a combo file ({1}); read as missing", path, error);
        return false;
    }
    return true;
}

bool ComboFiles::Write(const std::string& path, int32_t maxComboNum, const std::vector<ComboLevel>& levels) {
    if (path.empty()) {
        engine::Log::Error("[ComboFiles] No path to write the combo file to");
        return false;
    }
    return engine::WriteAllText(path, Format(maxComboNum, levels));
}

bool ComboFiles::Delete(const std::string& path) { return path.empty() || engine::DeleteFile(path); }

std::string_view ComboFiles::BestComboKey(bool is2DMode) { return is2DMode ? kBestCombo2DKey : kBestCombo3DKey; }

int32_t ComboFiles::RaiseBestCombo(bool is2DMode, int32_t maxComboNum) {
    const std::string_view key = BestComboKey(is2DMode);
    const int32_t stored = engine::PlayerPrefs::GetInt(key, 0);
    if (maxComboNum <= stored) return stored;
    engine::PlayerPrefs::SetInt(key, maxComboNum);
    engine::PlayerPrefs::Save();
    return maxComboNum;
}

}  // namespace kiln
