/*
 * Keeps the persistent, temporary and media folder settings in one state behind one mutex. Reading
 * or setting a folder first fills that state, if nothing has yet, from the registered defaults
 * source or from folders under the system's temporary one. A generation counter steps whenever the
 * persistent path is set, and the preference store compares it to decide when to reload.
 */
#include "engine/io/paths.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"

namespace engine {
namespace {

struct PathState {
    bool initialised = false;
    std::string persistent;
    std::string temporary;
    std::vector<std::string> media;
    uint64_t generation = 1;
};

std::mutex& Mutex() {
    static std::mutex m;
    return m;
}

PathState& State() {
    static PathState s;
    return s;
}

// A lone "/" is kept, so the root folder does not become an empty path.
std::string TrimTrailingSlashes(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

Paths::DefaultsSource& Source() {
    static Paths::DefaultsSource source = nullptr;
    return source;
}

// Before a platform said where its folders are: folders under the system's temporary folder.
Paths::Defaults FallbackDefaults() {
    // A TMPDIR that is unset, empty or relative is passed over for /tmp; "/var/tmp" gives the base
    // /var/tmp/kiln.
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = Paths::Combine(tmp && tmp[0] == '/' ? tmp : "/tmp", "kiln");
    Log::Warningf("paths: no platform gave the data folders; using {0}", base);
    return {Paths::Combine(base, "persistent"), Paths::Combine(base, "temporary"), {Paths::Combine(base, "media")}};
}

Paths::Defaults CurrentDefaults() { return Source() ? Source()() : FallbackDefaults(); }

// Only called with the mutex held.
PathState& Ready() {
    PathState& s = State();
    if (!s.initialised) {
        // The source runs with the mutex held, so it must not call Paths functions that lock it,
        // such as PersistentDataPath; Combine takes no lock.
        Paths::Defaults d = CurrentDefaults();
        s.persistent = std::move(d.persistent);
        s.temporary = std::move(d.temporary);
        s.media = std::move(d.media);
        s.initialised = true;
    }
    return s;
}

}  // namespace

std::string Paths::PersistentDataPath() {
    std::lock_guard lock(Mutex());
    return Ready().persistent;
}

std::string Paths::TemporaryCachePath() {
    std::lock_guard lock(Mutex());
    return Ready().temporary;
}

std::vector<std::string> Paths::ExternalMediaRoots() {
    std::lock_guard lock(Mutex());
    return Ready().media;
}

std::string Paths::FirstExistingExternalMediaRoot() {
    // The loop walks a copy of the list, so the mutex is free while the disk is checked.
    for (const std::string& root : ExternalMediaRoots())
        if (DirectoryExists(root)) return root;
    return "";
}

void Paths::SetPersistentDataPath(std::string path) {
    std::lock_guard lock(Mutex());
    // Ready() fills the state first; otherwise the next getter would overwrite the new path with
    // the defaults.
    PathState& s = Ready();
    s.persistent = TrimTrailingSlashes(std::move(path));
    ++s.generation;
}

void Paths::SetTemporaryCachePath(std::string path) {
    std::lock_guard lock(Mutex());
    Ready().temporary = TrimTrailingSlashes(std::move(path));
}

void Paths::SetExternalMediaRoots(std::vector<std::string> roots) {
    for (std::string& r : roots) r = TrimTrailingSlashes(std::move(r));
    std::lock_guard lock(Mutex());
    Ready().media = std::move(roots);
}

uint64_t Paths::PersistentGeneration() {
    std::lock_guard lock(Mutex());
    // Reads State() rather than Ready(), so asking for the counter does not call the defaults
    // source.
    return State().generation;
}

// Settings already filled keep their values; a new source takes effect at the first fill or
// through ResetToDefaults.
void Paths::SetDefaultsSource(DefaultsSource source) {
    std::lock_guard lock(Mutex());
    Source() = source;
}

void Paths::ResetToDefaults() {
    Defaults d = CurrentDefaults();
    std::lock_guard lock(Mutex());
    PathState& s = State();
    s.persistent = std::move(d.persistent);
    s.temporary = std::move(d.temporary);
    s.media = std::move(d.media);
    s.initialised = true;
    ++s.generation;
}

void Paths::ResetForTests(const std::string& root) {
    const std::string base = TrimTrailingSlashes(root);
    const std::string persistent = Combine(base, "persistent");
    const std::string temporary = Combine(base, "temporary");
    const std::string media = Combine(base, "media");
    for (const std::string& dir : {persistent, temporary, media}) CreateDirectory(dir);
    {
        std::lock_guard lock(Mutex());
        PathState& s = State();
        s.persistent = persistent;
        s.temporary = temporary;
        s.media = {media};
        s.initialised = true;
        ++s.generation;
    }
    // Called after the lock above is released: PlayerPrefs takes its own mutex and then calls into
    // Paths, so holding both in the opposite order here could deadlock.
    PlayerPrefs::ReloadForTests();
}

std::string Paths::Combine(std::string_view a, std::string_view b) {
    if (b.empty()) return std::string(a);
    // With a = "/data", b = "/tmp/x" gives "/tmp/x", while b = "x" gives "/data/x".
    if (a.empty() || b.front() == '/') return std::string(b);
    std::string out(a);
    if (out.back() != '/') out.push_back('/');
    out.append(b);
    return out;
}

}  // namespace engine
