#pragma once
// Where the program keeps its files: the persistent data folder (progress, preferences,
// islands, thumbnails), the temporary cache folder (screenshots, videos being made) and the
// candidate roots for external media (saved copies of videos and pictures).
//
// All three are settings. On first use they take the defaults of the platform the program runs
// on (SetDefaultsSource; the desktop's are in engine/platform/desktop_folders.h); without one,
// folders under the system's temporary folder, with a log line.
// The getters never create folders; callers create what they write into.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FolderRoots {
    std::string persistent;
    std::string temporary;
    std::vector<std::string> media;  // candidates in order of preference
};

class Paths {
public:
    static std::string PersistentDataPath();
    static std::string TemporaryCachePath();
    // Candidate roots in order of preference; a caller uses the first that exists.
    static std::vector<std::string> ExternalMediaRoots();
    // The first root of ExternalMediaRoots that is an existing folder, or "" when none is.
    static std::string FirstExistingExternalMediaRoot();

    static void SetPersistentDataPath(std::string path);
    static void SetTemporaryCachePath(std::string path);
    static void SetExternalMediaRoots(std::vector<std::string> roots);

    using Defaults = FolderRoots;
    using DefaultsSource = FolderRoots (*)();
    // Where the defaults come from (the platform's folders); null: the temporary fallback.
    static void SetDefaultsSource(DefaultsSource source);
    // Sets every setting to the defaults again.
    static void ResetToDefaults();
    // Points every setting under `root` (root/persistent, root/temporary, root/media), creates
    // those folders and drops the preference store's in-memory state so the next use reads
    // root/persistent. For tests and headless runs.
    static void ResetForTests(const std::string& root);

    // Changes whenever the persistent data path changes; lets caches keyed on that folder
    // (the preference store) notice a new folder.
    static uint64_t PersistentGeneration();

    // Joins path parts with '/'. A part that is absolute replaces everything before it, empty
    // parts are skipped and no doubled separators are produced: Combine("a/", "b") == "a/b".
    static std::string Combine(std::string_view a, std::string_view b);
    template <typename... More>
    static std::string Combine(std::string_view a, std::string_view b, std::string_view c, const More&... more) {
        return Combine(Combine(a, b), c, more...);
    }
};

}  // namespace engine
