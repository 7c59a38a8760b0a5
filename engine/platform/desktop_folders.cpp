/*
 * Works out the desktop's persistent, temporary and media folders from environment variables, the
 * user-dirs.dirs file and fixed defaults under the home folder. DesktopFolderRoots finds the home
 * folder first, since the defaults and the "$HOME" values in the file are built on it. For each
 * kind of folder the program's own variable is tried before the XDG setting. UseDesktopFolders
 * hands the function to Paths.
 */
#include "engine/platform/desktop_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <optional>

#include "engine/io/file_util.h"

namespace engine {
namespace {

// An environment variable holding an absolute path; relative or empty values are ignored
// (the XDG base directory rules say so).
std::optional<std::string> AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    // An empty value fails the same test, since its first character is the terminating zero.
    if (v == nullptr || v[0] != '/') return std::nullopt;
    return std::string(v);
}

// Turns "/data//" into "/data" but leaves a lone "/" alone.
std::string TrimTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// Reads XDG_VIDEOS_DIR and XDG_PICTURES_DIR from a user-dirs.dirs file. Values are shell-quoted
// and start with "$HOME/" or "/"; a value equal to the home folder means "not set".
struct UserDirs {
    std::optional<std::string> videos;
    std::optional<std::string> pictures;
};

// Accepts a double-quoted value, ignoring whatever follows the closing quote, and returns nothing
// when the value is unquoted, unclosed, relative or the home folder itself.
std::optional<std::string> ParseUserDirValue(std::string_view raw, const std::string& home) {
    size_t i = 0;
    while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    if (i >= raw.size() || raw[i] != '"') return std::nullopt;
    ++i;
    std::string value;
    bool closed = false;
    for (; i < raw.size(); ++i) {
        char c = raw[i];
        // A backslash makes the next character literal, so an escaped quote does not end the
        // value.
        if (c == '\\' && i + 1 < raw.size()) {
            value.push_back(raw[++i]);
        } else if (c == '"') {
            closed = true;
            break;
        } else {
            value.push_back(c);
        }
    }
    if (!closed) return std::nullopt;
    std::string path;
    // With home "/home/u", "$HOME/Clips" becomes "/home/u/Clips": substr(5) drops "$HOME" and
    // keeps the slash. "$HOMEX" matches neither form and is refused.
    if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
        path = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
        path = value;
    } else {
        return std::nullopt;
    }
    path = TrimTrailingSlashes(path);
    // Both sides are trimmed so that "$HOME/" is recognised as the home folder too.
    if (path == TrimTrailingSlashes(home)) return std::nullopt;
    return path;
}

UserDirs ReadUserDirs(const std::string& file, const std::string& home) {
    UserDirs dirs;
    // A few hundred bytes in practice; the limit keeps a damaged file (or a device) from
    // being read whole.
    if (!Exists(file)) return dirs;
    std::optional<std::string> text = ReadAllText(file, 1 << 20);
    if (!text) return dirs;
    std::istringstream in(*text);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        size_t eq = line.find('=', start);
        if (eq == std::string::npos) continue;
        // Views into line, valid until the next getline overwrites it.
        std::string_view name(line.data() + start, eq - start);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
        std::string_view raw(line.data() + eq + 1, line.size() - eq - 1);
        if (name == "XDG_VIDEOS_DIR") {
            // A later valid line replaces an earlier one; an invalid one leaves it in place.
            if (auto p = ParseUserDirValue(raw, home)) dirs.videos = *p;
        } else if (name == "XDG_PICTURES_DIR") {
            if (auto p = ParseUserDirValue(raw, home)) dirs.pictures = *p;
        }
    }
    return dirs;
}

}  // namespace

std::string HomeFolder() {
    if (auto home = AbsoluteEnv("HOME")) return TrimTrailingSlashes(*home);
    // Covers a HOME that is unset or not absolute. The result is copied into a string at once
    // because getpwuid returns storage that later calls may overwrite.
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
        return TrimTrailingSlashes(pw->pw_dir);
    return "/tmp";
}

FolderRoots DesktopFolderRoots() {
    FolderRoots d;
    const std::string home = HomeFolder();

    // This folder is used as it stands, while the shared XDG folders get a "kiln" subfolder.
    if (auto v = AbsoluteEnv("KILN_DATA_DIR")) d.persistent = TrimTrailingSlashes(*v);
    else if (auto x = AbsoluteEnv("XDG_DATA_HOME")) d.persistent = Paths::Combine(*x, "kiln");
    else d.persistent = Paths::Combine(home, ".local/share/kiln");

    if (auto v = AbsoluteEnv("KILN_TEMP_DIR")) d.temporary = TrimTrailingSlashes(*v);
    else if (auto x = AbsoluteEnv("XDG_CACHE_HOME")) d.temporary = Paths::Combine(*x, "kiln");
    else d.temporary = Paths::Combine(home, ".cache/kiln");

    if (auto v = AbsoluteEnv("KILN_MEDIA_DIR")) {
        d.media = {TrimTrailingSlashes(*v)};
    } else {
        std::string config = AbsoluteEnv("XDG_CONFIG_HOME").value_or(Paths::Combine(home, ".config"));
        UserDirs dirs = ReadUserDirs(Paths::Combine(config, "user-dirs.dirs"), home);
        d.media.push_back(dirs.videos.value_or(Paths::Combine(home, "Videos")));
        std::string pictures = dirs.pictures.value_or(Paths::Combine(home, "Pictures"));
        // When both settings name the same folder, it is listed once; videos come first.
        if (pictures != d.media.front()) d.media.push_back(pictures);
    }
    return d;
}

void UseDesktopFolders() { Paths::SetDefaultsSource(&DesktopFolderRoots); }

}  // namespace engine
