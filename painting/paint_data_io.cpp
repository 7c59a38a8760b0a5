/*
 * Turns painted voxels, switched colours and the best combo into text and back, and finds and
 * reads the files that hold them. Reading takes two steps: ReadProgressText turns away absent and
 * binary files, then a parser walks the text, passing fields to ParseInt and bad lines to the
 * caller's LineFaultLog. That log writes its summary only when destroyed. Saving the formatted
 * text is left to the caller.
 */
#include "painting/paint_data_io.h"

#include <algorithm>
#include <charconv>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "host/mir_game_helper.h"

namespace kiln {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

bool IsBlankLine(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

// Splits off the first `count` comma-separated fields; false when the line has fewer.
template <size_t N>
bool SplitFields(std::string_view line, std::string_view (&fields)[N]) {
    size_t pos = 0;
    for (size_t i = 0; i < N; ++i) {
        // After the last field pos is one past the end, which tells a missing field from an empty
        // one: "1,2" has no third field, while "1," has an empty second one that ParseInt then
        // rejects.
        if (pos > line.size()) return false;
        size_t comma = line.find(',', pos);
        if (comma == std::string_view::npos) comma = line.size();
        fields[i] = line.substr(pos, comma - pos);
        pos = comma + 1;
    }
    return true;
}

char* AppendNumber(char* out, unsigned value) {
    // value < 256
    if (value >= 100) {
        *out++ = char('0' + value / 100);
        value %= 100;
        *out++ = char('0' + value / 10);
        *out++ = char('0' + value % 10);
    } else if (value >= 10) {
        *out++ = char('0' + value / 10);
        *out++ = char('0' + value % 10);
    } else {
        *out++ = char('0' + value);
    }
    return out;
}

std::string FileIn(std::string_view modelName, std::string_view extension) {
    if (modelName.empty()) {
        engine::Log::Error("progress files: the model has no name");
        return "";
    }
    std::string folder = PaintDataIO::PadFolder();
    // An empty path stands for failure; ReadProgressText takes it as a file that does not exist.
    if (folder.empty()) return "";
    return engine::Paths::Combine(folder, engine::FileNameWithinLimit(modelName, extension));
}

}  // namespace

LineFaultLog::~LineFaultLog() {
    if (skipped_ > kMaxLoggedLines)
        engine::Log::Warningf("{0}: {1} lines skipped in all ({2} not listed)", source_, skipped_,
                              skipped_ - kMaxLoggedLines);
}

void LineFaultLog::Skip(int lineNumber, std::string_view reason) {
    // Counting goes on past the limit, so 25 bad lines give 20 warnings and a summary with 5 not
    // listed.
    ++skipped_;
    if (skipped_ <= kMaxLoggedLines) engine::Log::Warningf("{0}: line {1} skipped: {2}", source_, lineNumber, reason);
}

std::string PaintDataIO::PadFolder() { return MirGameHelper::GetFolderInPersist(kPadFolderName); }

std::string PaintDataIO::ModelName(std::string_view modelPath) { return engine::FileNameWithoutExtension(modelPath); }

std::string PaintDataIO::DatPath(std::string_view modelName) { return FileIn(modelName, ".dat"); }
std::string PaintDataIO::PscPath(std::string_view modelName) { return FileIn(modelName, ".psc"); }
std::string PaintDataIO::NumPath(std::string_view modelName) { return FileIn(modelName, ".num"); }

std::optional<int32_t> PaintDataIO::ParseInt(std::string_view field) {
    size_t b = 0, e = field.size();
    while (b < e && IsBlank(field[b])) ++b;
    while (e > b && IsBlank(field[e - 1])) --e;
    // from_chars takes a minus but no plus, so the plus is stepped over here; a second sign is
    // refused, or "+-5" would pass as -5.
    if (b < e && field[b] == '+') {
        ++b;
        if (b < e && (field[b] == '-' || field[b] == '+')) return std::nullopt;
    }
    if (b == e) return std::nullopt;
    int32_t value = 0;
    auto [ptr, ec] = std::from_chars(field.data() + b, field.data() + e, value, 10);
    // Fails on overflow such as 2147483648 and on leftovers such as "12a".
    if (ec != std::errc() || ptr != field.data() + e) return std::nullopt;
    return value;
}

std::string PaintDataIO::FormatPaintedVoxels(std::span<const MVVoxel> voxels) {
    std::string out;
    // Sized once for the longest lines, so p stays valid during the loop; the unused tail is cut
    // off at the end. A voxel 1,2,3,4 takes 8 of its 16 bytes.
    out.resize(voxels.size() * 16);  // "255,255,255,255\n"
    char* p = out.data();
    for (const MVVoxel& v : voxels) {
        p = AppendNumber(p, v.x);
        *p++ = ',';
        p = AppendNumber(p, v.y);
        *p++ = ',';
        p = AppendNumber(p, v.z);
        *p++ = ',';
        p = AppendNumber(p, v.colorIndex);
        *p++ = '\n';
    }
    out.resize(size_t(p - out.data()));
    return out;
}

// out is written only after all four fields have parsed, so a false return leaves it as it was. A
// field of 300 is stored as 44 and -1 as 255.
bool PaintDataIO::ParseVoxelLine(std::string_view line, int lineNumber, LineFaultLog& faults, MVVoxel& out) {
    if (IsBlankLine(line)) return false;
    std::string_view f[4];
    if (!SplitFields(line, f)) {
        faults.Skip(lineNumber, "four comma-separated numbers expected");
        return false;
    }
    int32_t n[4];
    for (int i = 0; i < 4; ++i) {
        auto value = ParseInt(f[i]);
        if (!value) {
            faults.Skip(lineNumber, "field " + std::to_string(i + 1) + " is not a whole number");
            return false;
        }
        n[i] = *value;
    }
    // Each field is taken modulo 256, as the voxel record's bytes.
    out = MVVoxel(uint8_t(n[0]), uint8_t(n[1]), uint8_t(n[2]), uint8_t(n[3]));
    return true;
}

std::vector<MVVoxel> PaintDataIO::ParsePaintedVoxels(std::string_view text, LineFaultLog& faults) {
    std::vector<MVVoxel> out;
    // The shortest valid line, "0,0,0,0" with its line feed, is 8 bytes, so the division bounds
    // the number of voxels but for a last line without one. The cap limits this reservation only,
    // not what is loaded.
    out.reserve(std::min<size_t>(text.size() / 8, size_t(1) << 24));  // 2^24: the most voxels a model holds
    ForEachPaintedVoxel(text, faults, [&](int, MVVoxel v) { out.push_back(v); });
    return out;
}

std::string PaintDataIO::FormatSwitchColors(const std::map<int32_t, int32_t>& switchColorInfo) {
    std::string out;
    for (const auto& [colorIndex, switchIndex] : switchColorInfo) {
        out += std::to_string(colorIndex);
        out += ',';
        out += std::to_string(switchIndex);
        out += '\n';
    }
    return out;
}

// Repeated colour indices are all kept, in file order, so the caller decides which one counts.
std::vector<SwitchColorEntry> PaintDataIO::ParseSwitchColors(std::string_view text, LineFaultLog& faults) {
    std::vector<SwitchColorEntry> out;
    PaintDataIO::ForEachLine(text, [&](int number, std::string_view line) {
        if (IsBlankLine(line)) return;
        std::string_view f[2];
        if (!SplitFields(line, f)) {
            faults.Skip(number, "two comma-separated numbers expected");
            return;
        }
        auto colorIndex = ParseInt(f[0]);
        auto switchIndex = ParseInt(f[1]);
        if (!colorIndex || !switchIndex) {
            faults.Skip(number, "field " + std::string(colorIndex ? "2" : "1") + " is not a whole number");
            return;
        }
        if (*colorIndex < 0 || *colorIndex > 255) {
            faults.Skip(number, "colour index " + std::to_string(*colorIndex) + " is outside 0..255");
            return;
        }
        if (*switchIndex < 0) {
            faults.Skip(number, "switch index " + std::to_string(*switchIndex) + " is negative");
            return;
        }
        out.push_back({*colorIndex, *switchIndex});
    });
    return out;
}

std::string PaintDataIO::FormatMaxComboNum(int32_t value) { return std::to_string(value); }

std::optional<int32_t> PaintDataIO::ParseMaxComboNum(std::string_view text, LineFaultLog& faults) {
    size_t end = text.find('\n');
    // Without a line feed end is npos and the whole text is taken. A carriage return left at the
    // end is trimmed by ParseInt as a blank.
    std::string_view first = text.substr(0, end);
    auto value = ParseInt(first);
    if (!value) faults.Skip(1, "not a whole number");
    return value;
}

bool PaintDataIO::IsPlainText(std::string_view text) {
    for (char ch : text) {
        // Where char is signed, bytes from 0x80 up, as in UTF-8 text, would be negative and fail
        // the test for control bytes.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return false;
        if (c == 0x7F) return false;
    }
    return true;
}

std::optional<std::string> PaintDataIO::ReadProgressText(const std::string& path) {
    if (path.empty() || !engine::Exists(path)) return std::nullopt;
    std::optional<std::string> text = engine::ReadAllText(path);
    if (!text) return std::nullopt;  // ReadAllText logged why
    // Checked before parsing, so a binary file costs one warning, not one per line. An empty file
    // passes and comes back as empty text.
    if (!IsPlainText(*text)) {
        engine::Log::Warningf("{0}: not a progress file (binary data); read as missing", path);
        return std::nullopt;
    }
    return text;
}

}  // namespace kiln
