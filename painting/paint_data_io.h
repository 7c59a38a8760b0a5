#pragma once
// The per-model progress files in the folder ".pad" of the persistent data folder, named after
// the model file's name without extension (N):
//
//   N.dat  the painted voxels in painting order, one "x,y,z,colorIndex\n" line per voxel
//   N.psc  the switched colours, one "colorIndex,switchIndex\n" line per switched colour
//   N.num  the model's best combo, a decimal integer without a line feed
//
// Readers never throw and never give up on a whole file for one bad line: a malformed line is
// skipped with a warning naming the file and the line number, and the other lines still load.
// A file holding binary data (a NUL or another control byte) is not one of these files at all:
// it is read as a missing file, with one warning naming it. Writers replace the file atomically.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/mv_voxel.h"

namespace kiln {

// A parsed line of a .psc file.
struct SwitchColorEntry {
    int32_t colorIndex = 0;
    int32_t switchIndex = 0;
    bool operator==(const SwitchColorEntry&) const = default;
};

// Reports skipped lines of one file: each one with its line number (the first
// kMaxLoggedLines of them; then one summary line when the reader finishes).
class LineFaultLog {
public:
    static constexpr int kMaxLoggedLines = 20;
    explicit LineFaultLog(std::string_view source) : source_(source) {}
    ~LineFaultLog();
    LineFaultLog(const LineFaultLog&) = delete;
    LineFaultLog& operator=(const LineFaultLog&) = delete;

    // "<source>: line <n> skipped: <reason>"
    void Skip(int lineNumber, std::string_view reason);
    int skipped() const { return skipped_; }
    const std::string& source() const { return source_; }

private:
    std::string source_;
    int skipped_ = 0;
};

class PaintDataIO {
public:
    static constexpr std::string_view kPadFolderName = ".pad";

    // The folder ".pad" of the persistent data folder, created when missing; "" (with a log
    // line) when it cannot be created.
    static std::string PadFolder();
    // N: the file name of the model path without its extension ("a/cat.vox" -> "cat").
    static std::string ModelName(std::string_view modelPath);
    // PadFolder()/N.dat, .psc, .num; "" when the folder cannot be had or N is empty. A name
    // too long for the file system is shortened with a stable hash (FileNameWithinLimit).
    static std::string DatPath(std::string_view modelName);
    static std::string PscPath(std::string_view modelName);
    static std::string NumPath(std::string_view modelName);

    // ---- text forms ----
    // Every voxel's text form ("x,y,z,colorIndex\n"), in order, concatenated.
    static std::string FormatPaintedVoxels(std::span<const MVVoxel> voxels);
    // One voxel per non-empty line: the first four comma-separated fields are decimal integers
    // (blanks around a field and a leading sign allowed), each taken modulo 256 as x, y, z and
    // the colour index. Lines with fewer fields or with a field that is not a 32-bit integer
    // are skipped and reported to `faults`.
    static std::vector<MVVoxel> ParsePaintedVoxels(std::string_view text, LineFaultLog& faults);
    // The same walk, handing each voxel with its line number to fn(int lineNumber, MVVoxel).
    template <typename Fn>
    static void ForEachPaintedVoxel(std::string_view text, LineFaultLog& faults, Fn&& fn) {
        ForEachLine(text, [&](int number, std::string_view line) {
            MVVoxel v;
            if (ParseVoxelLine(line, number, faults, v)) fn(number, v);
        });
    }

    // "{0},{1}\n" per entry (colour index, switch index), in the map's order.
    static std::string FormatSwitchColors(const std::map<int32_t, int32_t>& switchColorInfo);
    // One pair per non-empty line, the first two fields parsed as above. Colour indices outside
    // 0..255 and negative switch indices are skipped too: they name no colour.
    static std::vector<SwitchColorEntry> ParseSwitchColors(std::string_view text, LineFaultLog& faults);

    // The decimal integer, no line feed.
    static std::string FormatMaxComboNum(int32_t value);
    // The first line as a decimal integer; nullopt (reported) when it is not one.
    static std::optional<int32_t> ParseMaxComboNum(std::string_view text, LineFaultLog& faults);

    // ---- files ----
    // The text of a progress file, or nullopt when it does not exist, cannot be read or holds
    // binary data (then with a warning naming it).
    static std::optional<std::string> ReadProgressText(const std::string& path);
    // True when the text has no NUL or other control byte besides tab, line feed and carriage
    // return.
    static bool IsPlainText(std::string_view text);

    // Calls fn(int lineNumber, std::string_view line) for every line (numbered from 1); a final
    // line without a line feed counts, a carriage return before a line feed is dropped.
    template <typename Fn>
    static void ForEachLine(std::string_view text, Fn&& fn) {
        int number = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            fn(++number, line);
            pos = end + 1;
        }
    }
    // One line of a .dat file: false for a blank line, and for a malformed one (reported).
    static bool ParseVoxelLine(std::string_view line, int lineNumber, LineFaultLog& faults, MVVoxel& out);

    // Parses a decimal 32-bit integer with optional blanks around it and an optional sign.
    static std::optional<int32_t> ParseInt(std::string_view field);
};

}  // namespace kiln
