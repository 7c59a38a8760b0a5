/*
 * Converts a best combo and a level table to text and back, and keeps a record per mode in the
 * player preferences. Write sends Format's text to disk; Read loads the whole file and lets Parse
 * apply it line by line to the caller's own objects. Parse never adds levels, so the caller must
 * pass a table that already has them. No state is kept between calls.
 */
#include "tools/combo_files.h"

#include <charconv>
#include <functional>
#include <optional>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"

namespace kiln {

namespace {

// The result is a view into the caller's text, valid only as long as that text is.
std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::optional<int32_t> ParseInt(std::string_view field) {
    field = TrimBlanks(field);
    // std::from_chars accepts a leading minus but no plus, so the plus is dropped first and "+7"
    // reads as 7.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // Comparing the end pointer rejects trailing characters: "12x" stops at the x. A number too
    // large for 32 bits, such as 3000000000, fails through the error code.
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
    // The key -1 marks the best combo, so no level may use -1 as its index. A best of 45 with
    // level 0 reached twice starts "-1,45", then "0,2".
    std::string text = "-1," + std::to_string(maxComboNum) + '\n';
    for (const ComboLevel& level : levels) text += level.ToString();
    return text;
}

// Values without a sound line keep what the caller passed in. When a key appears twice, the later
// line wins.
void ComboFiles::Parse(std::string_view text, int32_t& maxComboNum, std::vector<ComboLevel>& levels,
                       const std::function<void(int lineNumber, std::string_view reason)>& onBadLine) {
    auto bad = [&](int lineNumber, std::string_view reason) {
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (onBadLine) onBadLine(lineNumber, reason);
    };
    int lineNumber = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without a newline still counts; pos then passes the end of the text and the
        // loop stops.
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines are skipped, so reported numbers match the lines of the file.
        ++lineNumber;
        // Accepts files with "\r\n" line ends.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (TrimBlanks(line).empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            bad(lineNumber, "no ','");
            continue;
        }
        if (line.find(',', comma + 1) != std::string_view::npos) {
            bad(lineNumber, "more than two fields");
            continue;
        }
        const std::optional<int32_t> key = ParseInt(line.substr(0, comma));
        const std::optional<int32_t> value = ParseInt(line.substr(comma + 1));
        if (!key || !value) {
            bad(lineNumber, "not two decimal integers");
            continue;
        }
        // Tested before the key is looked at, so "-1,-3" cannot make the best combo negative
        // either.
        if (*value < 0) {
            bad(lineNumber, "negative value");
            continue;
        }
        if (*key == -1) {
            maxComboNum = *value;
            continue;
        }
        bool found = false;
        // Matched by stored index, not by position, so the order of lines in the file does not
        // matter.
        for (ComboLevel& level : levels)
            if (level.comboLevelIndex == *key) {
                level.comboAchieveCount = *value;
                found = true;
                break;
            }
        // The reason may view a temporary string that dies after this call, so a callback must
        // copy it to keep it.
        if (!found) bad(lineNumber, "no level " + std::to_string(*key));
    }
}

bool ComboFiles::Read(const std::string& path, int32_t& maxComboNum, std::vector<ComboLevel>& levels) {
    if (path.empty() || !engine::Exists(path)) return false;
    const std::optional<std::string> text = engine::ReadAllText(path);
    if (!text) return false;  // reported by the read
    int badLines = 0;
    Parse(*text, maxComboNum, levels, [&](int lineNumber, std::string_view reason) {
        // Every bad line is counted but only the first five are logged; eight bad lines give five
        // warnings and then one saying "3 more".
        if (++badLines <= kReportedBadLines)
            engine::Log::Warningf("{0}: line {1}: {2}; the line is skipped", path, lineNumber, reason);
    });
    if (badLines > kReportedBadLines)
        engine::Log::Warningf("{0}: {1} more lines skipped", path, badLines - kReportedBadLines);
    // True means the file was read, even if some or all of its lines were skipped.
    return true;
}

bool ComboFiles::Write(const std::string& path, int32_t maxComboNum, const std::vector<ComboLevel>& levels) {
    if (path.empty()) {
        engine::Log::Error("[ComboFiles] No path to write the combo file to");
        return false;
    }
    return engine::WriteAllText(path, Format(maxComboNum, levels));
}

// An empty path counts as success because there is nothing to remove.
bool ComboFiles::Delete(const std::string& path) { return path.empty() || engine::DeleteFile(path); }

std::string_view ComboFiles::BestComboKey(bool is2DMode) { return is2DMode ? kBestCombo2DKey : kBestCombo3DKey; }

int32_t ComboFiles::RaiseBestCombo(bool is2DMode, int32_t maxComboNum) {
    const std::string_view key = BestComboKey(is2DMode);
    const int32_t stored = engine::PlayerPrefs::GetInt(key, 0);
    // An equal value returns here too, so the preferences are saved only for a real new record.
    if (maxComboNum <= stored) return stored;
    engine::PlayerPrefs::SetInt(key, maxComboNum);
    engine::PlayerPrefs::Save();
    return maxComboNum;
}

}  // namespace kiln
