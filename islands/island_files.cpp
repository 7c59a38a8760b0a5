/*
 * Converts the island's area locks and name lists to and from line-based text, loads finished
 * models and sets damaged files aside. Reading the locks is tolerant: a bad line is logged and
 * skipped while the others still apply. Failures come back as null or an empty string and are not
 * thrown on purpose.
 */
#include "islands/island_files.h"

#include <charconv>
#include <filesystem>

#include "core/mv_importer.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "host/mir_game_helper.h"
#include "islands/placing_voxel_model_builder.h"
#include "painting/picture_decoder.h"

namespace kiln {

namespace {

// Accepts a whole number with blanks around it, a trailing carriage return and a leading plus,
// which from_chars itself refuses. " +12\r" gives 12, while "12x" and a number too big for int
// fail. After a failure `out` may still have been changed.
bool ParseInt(std::string_view s, int& out) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string IslandFiles::PlacingFolder() { return MirGameHelper::GetFolderInPersist("Placing"); }

std::string IslandFiles::Join(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder + "/" + name;
}

// The table is stored row by row and must hold at least areaRows * areaColumns entries. With 3
// columns, area (1,2) is entry 5 and its line starts with "1,2,".
std::string IslandFiles::LockFileText(const std::vector<int>& table, int areaRows, int areaColumns) {
    std::string text;
    for (int r = 0; r < areaRows; ++r)
        for (int c = 0; c < areaColumns; ++c)
            text += std::to_string(r) + "," + std::to_string(c) + "," +
                    std::to_string(table[size_t(r * areaColumns + c)]) + "\n";
    return text;
}

// Only the areas named in the text are overwritten; the others keep what the caller put in the
// table. If an area appears twice, the later line wins.
void IslandFiles::ApplyLockFileText(std::string_view text, const std::string& path, std::vector<int>& table,
                                    int areaRows, int areaColumns) {
    int lineNumber = 0;
    for (const std::string& line : Lines(text)) {
        // Counted before blank lines are skipped, so the number in a warning matches the file.
        ++lineNumber;
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        int v[3];
        size_t from = 0;
        int pieces = 0;
        bool ok = true;
        while (ok) {
            const size_t comma = line.find(',', from);
            const std::string_view piece =
                std::string_view(line).substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            // The count is tested first, so a fourth piece, as in "1,2,1,", is refused before it
            // could be written past v[2].
            if (pieces >= 3 || !ParseInt(piece, v[pieces])) ok = false;
            ++pieces;
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        if (!ok || pieces != 3 || (v[2] != 0 && v[2] != 1)) {
            engine::Log::Warning(path + " line " + std::to_string(lineNumber) + ": \"" + line +
                                 "\" is not \"row,column,state\" with a state of 0 or 1; skipped");
            continue;
        }
        // Must come before the indexing: with 3 columns, "0,3,1" would otherwise change entry 3,
        // which is area (1,0).
        if (v[0] < 0 || v[0] >= areaRows || v[1] < 0 || v[1] >= areaColumns) {
            engine::Log::Warning(path + " line " + std::to_string(lineNumber) + ": area (" + std::to_string(v[0]) +
                                 ", " + std::to_string(v[1]) + ") is outside the island's " +
                                 std::to_string(areaRows) + " x " + std::to_string(areaColumns) +
                                 " areas; ignored");
            continue;
        }
        table[size_t(v[0] * areaColumns + v[1])] = v[2];
    }
}

// A final newline adds no empty entry, but blank lines in between are kept: "a\n\nb\n" gives "a",
// "" and "b". A carriage return stays on its line.
std::vector<std::string> IslandFiles::Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(from));
            break;
        }
        lines.emplace_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::string IslandFiles::NameListText(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += n + "\n";
    return text;
}

std::shared_ptr<MVMainChunk> IslandFiles::LoadFinishedModel(const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = engine::ReadAllBytes(path, MVImporter::kMaxFileBytes);
    if (!bytes) {
        engine::Log::Error("[MVImport] Cannot read file " + path);
        return nullptr;
    }
    // The kind of file is told by its bytes and not by its extension; whatever is not a known
    // image goes to the VOX importer.
    if (engine::SniffImageFormat(*bytes) == engine::ImageFormat::Unknown) return MVImporter::LoadVOXFromData(*bytes);
    std::optional<DecodedPicture> picture = PictureDecoder::Decode(*bytes, path);
    return picture ? PlacingVoxelModelBuilder::PictureChunk(*picture) : nullptr;
}

// Takes the first free name of ".damaged", ".damaged.1", ".damaged.2" and so on, so copies kept
// earlier are not overwritten. Returns the new path, or an empty string when the rename fails.
std::string IslandFiles::KeepDamaged(const std::string& path) {
    std::string target = path + ".damaged";
    for (int i = 1; engine::Exists(target); ++i) target = path + ".damaged." + std::to_string(i);
    std::error_code ec;
    std::filesystem::rename(path, target, ec);
    if (ec) {
        engine::Log::Error("Could not keep the damaged file " + path + " as " + target + ": " + ec.message());
        return "";
    }
    return target;
}

}  // namespace kiln
