#pragma once
// The liked-model list: the names of the models the player has worked on, newest first, kept in
// the file ".like" of the persistent data folder (one name per line, each ending in a line
// feed). Saving a new name also marks the player's milestones in the preference store:
// "FreshUser" at the first name, "MidUser" at the third and "HardUser" at the tenth (integer 1,
// set once, never reset).
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class LikeListUtils {
public:
    static inline std::vector<std::string> likeList;

    static constexpr std::string_view kFileName = ".like";
    struct Milestone {
        std::string_view key;
        size_t count;
    };
    static constexpr Milestone kMilestones[] = {{"FreshUser", 1}, {"MidUser", 3}, {"HardUser", 10}};

    // The persistent data folder joined with ".like".
    static std::string LikeListPath();

    // Clears likeList; when .like exists, adds its lines in order. Empty lines and repeated
    // names are left out; a file holding binary data reads as an empty list (with a warning).
    static void LoadLikeList();
    // The names of a .like file's text, as LoadLikeList takes them.
    static std::vector<std::string> ParseLikeList(std::string_view text, std::string_view source);

    // A name that is not empty and not yet listed goes to the front; then each milestone whose
    // count the list has just reached is set (when still 0) and the preference store saved.
    // In every case the whole list is written to .like. A name holding a line break cannot be
    // stored in the file and is refused with a log line (the file is still written).
    static void SaveLike(std::string_view name);

    // The file text for a list: every name followed by a line feed.
    static std::string FormatLikeList(const std::vector<std::string>& names);
};

}  // namespace kiln
