#pragma once
// The per-model combo files and the best combo ever reached.
//
// Both files lie in the folder of the model's progress files and are named after the model
// file's name without extension: N.cob for the combo controller's table and N.combo for the
// optimized manager's. UTF-8 text, one record per line, two decimal integers separated by ","
// and each line ending in "\n": first "-1,<best combo of the model>", then "<index>,<achieve
// count>" for each level of the table in order.
//
// Reading goes line by line: each line is split at ","; a first field of -1 sets the best
// combo, any other is the index of the level whose achieve count takes the second field. A bad
// line (not two decimal integers, a level index the table does not have, a negative count or
// best combo) is skipped with a warning naming the file and the line; the other lines still
// count. Writes replace the file atomically.
//
// Preference keys "2DMaxComboNum" and "3DMaxComboNum" hold the best combo ever reached in
// picture mode and in voxel mode; they only ever grow.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/combo_level.h"

namespace kiln {

class ComboFiles {
public:
    static constexpr std::string_view kComboFileExtension = ".cob";
    static constexpr std::string_view kOptimizedComboFileExtension = ".combo";
    static constexpr std::string_view kBestCombo2DKey = "2DMaxComboNum";
    static constexpr std::string_view kBestCombo3DKey = "3DMaxComboNum";

    // folder/N.cob and folder/N.combo; "" when the folder or N is empty.
    static std::string ComboFilePath(std::string_view folder, std::string_view modelName);
    static std::string OptimizedComboFilePath(std::string_view folder, std::string_view modelName);

    // The file's text: "-1,<maxComboNum>\n" and then each level's ToString.
    static std::string Format(int32_t maxComboNum, const std::vector<ComboLevel>& levels);
    // Warnings for at most this many bad lines of one file; the rest are counted in one more.
    static constexpr int kReportedBadLines = 5;

    // Applies each sound line of the text to maxComboNum and the levels' achieve counts; each
    // bad line is skipped and handed to onBadLine (numbered from 1) with the reason.
    static void Parse(std::string_view text, int32_t& maxComboNum, std::vector<ComboLevel>& levels,
                      const std::function<void(int lineNumber, std::string_view reason)>& onBadLine = {});

    // Reads the file into maxComboNum and the levels, line by line (bad lines reported with the
    // file and the line, and skipped). False, with nothing changed, when there is no file or
    // it cannot be read.
    static bool Read(const std::string& path, int32_t& maxComboNum, std::vector<ComboLevel>& levels);
    // Writes the file by atomic replace; false (reported) when it cannot be written.
    static bool Write(const std::string& path, int32_t maxComboNum, const std::vector<ComboLevel>& levels);
    // Removes the file; true when no file is there afterwards.
    static bool Delete(const std::string& path);

    // "2DMaxComboNum" or "3DMaxComboNum".
    static std::string_view BestComboKey(bool is2DMode);
    // Stores maxComboNum under the mode's key when it is larger than the stored value (and
    // saves the store); returns the stored value afterwards, never less than before.
    static int32_t RaiseBestCombo(bool is2DMode, int32_t maxComboNum);
};

}  // namespace kiln
