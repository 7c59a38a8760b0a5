#pragma once
// Where an island keeps its files, and the small text formats they use: the area lock file
// (one "row,column,state" line per area) and the list of placed model names (one per line);
// and reading a finished model the host keeps.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

struct MVMainChunk;

class IslandFiles {
public:
    // The "Placing" folder under the persistent data folder ("" when it cannot be made: the
    // files are then read and written under their bare names).
    static std::string PlacingFolder();
    static std::string Join(const std::string& folder, const std::string& name);
    static std::string LayoutFileName(int islandIndex) { return "Island" + std::to_string(islandIndex) + ".json"; }
    static std::string LockFileName(int islandIndex) { return "Island" + std::to_string(islandIndex) + "_Lock.ock"; }
    static constexpr const char* kPlacedListFileName = "Placed.pac";

    // The lock file's text for a table of areaRows x areaColumns states, rows outer.
    static std::string LockFileText(const std::vector<int>& table, int areaRows, int areaColumns);
    // Applies the lines of a lock file to `table`. A line that is not three integers with a
    // state of 0 or 1 is skipped, and so is an area outside the division; each is logged with
    // the file and the line number.
    static void ApplyLockFileText(std::string_view text, const std::string& path, std::vector<int>& table,
                                  int areaRows, int areaColumns);

    // Every line of the text (a final line feed ends the last line; it does not start another).
    static std::vector<std::string> Lines(std::string_view text);
    static std::string NameListText(const std::vector<std::string>& names);

    // A finished model as the host keeps it (named without extension): a voxel model file, or a
    // flat picture (PNG or JPEG, told by its first bytes), which stands on the island as one
    // layer of voxels, its pixels upright (column x, row from the bottom y, one voxel deep), as
    // the painting scene reads it. Null, with a log line, when the file cannot be read or is
    // neither.
    static std::shared_ptr<MVMainChunk> LoadFinishedModel(const std::string& path);

    // Moves a file that cannot be read aside to "<path>.damaged" (or ".damaged.1", ".2", ... when
    // that is taken) and returns the new path; "" when it could not be moved.
    static std::string KeepDamaged(const std::string& path);
};

}  // namespace kiln
