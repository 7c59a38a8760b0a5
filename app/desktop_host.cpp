/*
 * Answers the game's host calls with objects registered by class name, and talks back to the game
 * through messages. Calls on those objects end in one DesktopHost, in Answer, Share or
 * RecordAnalytics, which work on its shared state and settings. A model goes from OpenModel to
 * MainSceneLoaded, then to RenderCompleted, where a fully painted one is recorded as finished and
 * the next is offered, or to BackHome. Install has to run before the game makes host calls, and
 * Load before the saved state is needed, since the constructor reads no file.
 */
#include "app/desktop_host.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/host/message_receiver.h"
#include "engine/io/file_util.h"
#include "engine/io/json.h"
#include "engine/io/paths.h"
#include "engine/platform/platform.h"
#include "app/samples.h"
#include "painting/game_controller.h"

// POSIX leaves this declaration to the program; it is passed to posix_spawn so that the child
// inherits the environment.
extern char** environ;

namespace kiln::app {

using engine::HostArgs;
using engine::HostValue;

// The activity object: every instance method of the host contract.
class DesktopActivity : public engine::HostObject {
public:
    // Only a reference is kept, here and in the registered classes, so the DesktopHost must
    // outlive every call made through them.
    explicit DesktopActivity(DesktopHost& host) : host_(host) {}
    std::string className() const override { return "kiln.DesktopActivity"; }
    // Answer is private. The header's friend declaration opens it to this class, which works only
    // while the class sits directly in kiln::app and not in the unnamed namespace.
    HostValue Call(std::string_view method, const HostArgs& args) override { return host_.Answer(method, args); }

private:
    DesktopHost& host_;
};

namespace {

// The game's way to the activity: it reads the current-activity field here and then calls instance
// methods on the object it gets. Other fields are left to the base class, and static methods are
// refused with an exception.
class PlayerClass : public engine::HostClass {
public:
    explicit PlayerClass(std::shared_ptr<engine::HostObject> activity) : activity_(std::move(activity)) {}
    HostValue CallStatic(std::string_view method, const HostArgs&) override {
        throw engine::HostException("engine.Player has no static method " + std::string(method));
    }
    HostValue GetStatic(std::string_view field) override {
        if (field == engine::Host::kCurrentActivityField) return activity_;
        return engine::HostClass::GetStatic(field);
    }

private:
    std::shared_ptr<engine::HostObject> activity_;
};

class ShareObject : public engine::HostObject {
public:
    std::string className() const override { return "com.mirwood.framereel.ShareUtils"; }
    HostValue Call(std::string_view method, const HostArgs& args) override;
    // DesktopShareClass::New sets this before handing the object out, and Call relies on it.
    DesktopHost* host = nullptr;
};

class AnalyticsClass : public engine::HostClass {
public:
    explicit AnalyticsClass(DesktopHost& h) : host_(h) {}
    HostValue CallStatic(std::string_view method, const HostArgs& args) override;

private:
    DesktopHost& host_;
};

// A missing argument reads as an empty text, so a call with too few arguments does not index past
// the end.
std::string ArgString(const HostArgs& args, size_t i) { return i < args.size() ? args[i].AsString() : std::string(); }

// Keeps booleans, numbers and texts as their JSON kinds in the analytics log. An object is written
// as its text, and any other type becomes null.
engine::Json ToJsonValue(const HostValue& v) {
    switch (v.type()) {
        case engine::HostType::Bool: return v.AsBool();
        case engine::HostType::Int: return v.AsInt();
        case engine::HostType::String: return v.AsString();
        case engine::HostType::Object: return v.ToString();
        default: return nullptr;
    }
}

}  // namespace

class DesktopShareClass : public engine::HostClass {
public:
    explicit DesktopShareClass(DesktopHost& h) : host_(h) {}
    HostValue CallStatic(std::string_view method, const HostArgs& args) override {
        if (method == "initShareUtils") return {};
        // The path is argument 1; argument 0 is not used. Both share methods make the same copy,
        // and the second parameter only words the log line.
        if (method == "shareToIns") return host_.Share(ArgString(args, 1), "ins");
        if (method == "shareMore") return host_.Share(ArgString(args, 1), "more");
        throw engine::HostException("ShareUtils has no static method " + std::string(method));
    }
    std::shared_ptr<engine::HostObject> New(const HostArgs&) override {
        auto o = std::make_shared<ShareObject>();
        o->host = &host_;
        return o;
    }

private:
    DesktopHost& host_;
};

HostValue ShareObject::Call(std::string_view method, const HostArgs& args) {
    // A temporary is enough because the class holds nothing but the host reference. Instance calls
    // and static calls thus share one table of methods.
    return DesktopShareClass(*host).CallStatic(method, args);
}

HostValue AnalyticsClass::CallStatic(std::string_view method, const HostArgs& args) {
    // Recorded before the name is looked at, so a method with no answer of its own is still logged
    // and gets an empty value, not an exception.
    host_.RecordAnalytics(method, args);
    // The two channel checks differ only in the case of their first letter: the capital one
    // follows offersARPreview, the other is answered with false.
    if (method == "IsHUAWEIChannel") return host_.settings().offersARPreview;
    if (method == "checkPlatformMarket" || method == "isHUAWEIChannel") return false;
    return {};
}

// Fills in only the paths the caller left empty. The state file comes first because the completed
// folder is derived from it: /x/desktop_host.json gives /x/Completed. The samples folder and
// tutorial path get no default.
DesktopHost::DesktopHost(Settings settings) : settings_(std::move(settings)) {
    std::string data = engine::Paths::PersistentDataPath();
    if (settings_.stateFile.empty()) settings_.stateFile = engine::Paths::Combine(data, "desktop_host.json");
    if (settings_.completedFolder.empty())
        settings_.completedFolder = engine::Paths::Combine(engine::DirectoryName(settings_.stateFile), "Completed");
    if (settings_.analyticsLog.empty()) settings_.analyticsLog = engine::Paths::Combine(data, "analytics.jsonl");
    if (settings_.shareFolder.empty()) {
        // Without any external media root the share folder goes under the data folder.
        auto roots = engine::Paths::ExternalMediaRoots();
        settings_.shareFolder = engine::Paths::Combine(roots.empty() ? data : roots.front(), "Kiln shared");
    }
}

DesktopHost::~DesktopHost() = default;

void DesktopHost::Install() {
    // Created before the registrations because PlayerClass takes its own share of it, and Answer
    // also returns it as the application context.
    activity_ = std::make_shared<DesktopActivity>(*this);
    engine::Host::RegisterClass(std::string(engine::Host::kPlayerClass), std::make_shared<PlayerClass>(activity_));
    engine::Host::RegisterClass("com.mirwood.framereel.ShareUtils", std::make_shared<DesktopShareClass>(*this));
    engine::Host::RegisterClass("com.sordane.analytics.Analytics", std::make_shared<AnalyticsClass>(*this));
    engine::Host::SetPlatform(engine::HostPlatform::Desktop);
    // The callback captures this host. With openSharedFiles off it reports false without starting
    // anything.
    engine::Host::SetUrlOpener([this](const std::string& url) {
        return settings_.openSharedFiles && LaunchDetached("xdg-open", url);
    });
    InstallClipboard();
}

void DesktopHost::InstallClipboard() {
    // "Copy tags" goes to the system clipboard of the platform the program runs on.
    if (engine::Platform::Current())
        engine::Host::SetClipboardWriter([](const std::string& text) {
            // Looked up again for each copy and not captured, so that a platform that has since
            // gone gives false and not a stale pointer.
            engine::Platform* p = engine::Platform::Current();
            return p && p->SetClipboardText(text);
        });
}

namespace {

// Reads the members of the host's file one by one: a member of the wrong kind keeps its
// default and is named in the log; the others still count.
class StateReader {
public:
    // Both arguments are held by reference and must outlive the reader.
    StateReader(const engine::Json& j, const std::string& file) : j_(j), file_(file) {}

    void Bool(const char* name, bool& field) const {
        // A missing member is passed over silently; only one of the wrong kind is logged. The
        // field is left untouched in both cases.
        auto it = j_.find(name);
        if (it == j_.end()) return;
        if (it->is_boolean()) field = it->get<bool>();
        else Damaged(name, "true or false");
    }
    // Any JSON number, clamped to [lo, hi].
    void Int(const char* name, int& field, int lo, int hi) const {
        auto it = j_.find(name);
        if (it == j_.end()) return;
        if (!it->is_number()) return Damaged(name, "a number");
        // Compared as a double first, so that values too large for an int can be recognised before
        // they are narrowed.
        double v = it->is_number_integer() ? double(it->get<int64_t>()) : it->get<double>();
        // An integer above the int64 range would come out negative from the line before and be
        // clamped to lo; read as unsigned, it is clamped to hi.
        if (it->is_number_unsigned()) v = double(it->get<uint64_t>());
        if (v < double(lo) || v > double(hi))
            engine::Log::Warning(engine::Format("desktop host: '{0}': member '{1}' is out of range, clamped", file_, name));
        // The cast is reached only strictly between the limits, as converting an out-of-range
        // double to int is undefined. For coins, -5 gives 0, 2.9 gives 2 and 3000000000 gives
        // 2147483647.
        field = v <= double(lo) ? lo : v >= double(hi) ? hi : int(v);
    }
    void String(const char* name, std::string& field) const {
        auto it = j_.find(name);
        if (it == j_.end()) return;
        if (it->is_string()) field = it->get<std::string>();
        else Damaged(name, "a text");
    }
    void StringSet(const char* name, std::set<std::string>& field) const {
        auto it = j_.find(name);
        if (it == j_.end()) return;
        if (!it->is_array()) return Damaged(name, "a list of texts");
        // Collected separately so that the field is replaced in one step. Entries that are not
        // texts are skipped, and duplicates merge in the set.
        std::set<std::string> read;
        for (const auto& n : *it) {
            if (n.is_string()) read.insert(n.get<std::string>());
            else Damaged(name, "a list of texts (an entry that is not a text is left out)");
        }
        field = std::move(read);
    }

private:
    void Damaged(const char* name, const char* expected) const {
        engine::Log::Warning(engine::Format("desktop host: '{0}': member '{1}' is not {2}; its default is used", file_,
                                            name, expected));
    }
    const engine::Json& j_;
    const std::string& file_;
};

}  // namespace

// False means the file was missing, unreadable as JSON or not an object, and the state is then
// unchanged. Damaged members inside an object do not make the result false.
bool DesktopHost::Load() {
    auto text = engine::ReadAllText(settings_.stateFile);
    if (!text) return false;
    auto json = engine::JsonUtility::Parse(*text, settings_.stateFile);
    if (!json) return false;
    if (!json->is_object()) {
        engine::Log::Warning("desktop host: '" + settings_.stateFile + "' is not a JSON object; it is read as empty");
        return false;
    }
    const StateReader r(*json, settings_.stateFile);
    r.Int("coins", state_.coins, 0, std::numeric_limits<int32_t>::max());
    r.Bool("isShowIslandNewGuide", state_.isShowIslandNewGuide);
    r.Bool("muted", state_.muted);
    // Emptied first, so a missing or damaged member gives an empty text and not the value from
    // before this call. The completed set below is treated the same way.
    state_.remoteConfig.clear();
    r.String("remoteConfig", state_.remoteConfig);
    state_.completed.clear();
    r.StringSet("completed", state_.completed);
    return true;
}

// Writes the lasting state only: the selected model and its restart flag are not stored, so they
// end with the run.
bool DesktopHost::Save() const {
    engine::Json j = engine::Json::object();
    j["coins"] = state_.coins;
    // Created as an array up front, so that having no finished models is written as an empty list
    // and the member is not left out.
    j["completed"] = engine::Json::array();
    for (const auto& n : state_.completed) j["completed"].push_back(n);
    j["isShowIslandNewGuide"] = state_.isShowIslandNewGuide;
    j["muted"] = state_.muted;
    j["remoteConfig"] = state_.remoteConfig;
    engine::CreateDirectory(engine::DirectoryName(settings_.stateFile));
    return engine::WriteAllText(settings_.stateFile, engine::JsonUtility::Dump(j, true));
}

bool DesktopHost::OpenModel(const std::string& path, bool restart) {
    // The record is comma-separated with no quoting: a path with a comma cannot be sent.
    if (path.find(',') != std::string::npos) {
        engine::Log::Warning("desktop host: cannot open '" + path + "': its name or folder holds a comma");
        if (onToast) onToast("This model cannot be opened: its file name or folder holds a comma (,). Rename it.");
        return false;
    }
    // Nothing is changed until the path has passed the comma check. The selection is set before
    // the messages are sent because the game may ask for it while handling them, through
    // getTemplateResetState and getTemplateProgressState.
    state_.selectedName = engine::FileNameWithoutExtension(path);
    selectedPath_ = path;
    state_.restartSelected = restart;
    // Tells the coming MainSceneLoaded that this selection stands, so an offer left from an
    // earlier share panel does not replace it.
    openedByHost_ = true;
    // id, name, forSale, isNew, owner, bioUrl, categoryID, categoryName, path, interstitial, updated
    std::string record = "1," + state_.selectedName + ",0,0,Kiln,,0,samples," + path + ",1,";
    // The scene entry goes last, once the record and the tutorial switch are in place. For
    // /m/cat.vox the record reads 1,cat,0,0,Kiln,,0,samples,/m/cat.vox,1, with an empty last
    // field.
    engine::SendMessage("KilnNativeMethod", "SetSelectedVoxelInfo", record);
    engine::SendMessage("KilnNativeMethod", "DisableTutorial", "");
    engine::SendMessage("KilnNativeMethod", "EntryMainScene", "");
    return true;
}

void DesktopHost::ShowHome(bool visible) {
    // Updated before the callback, so homePageVisible already gives the new value inside it.
    homeVisible_ = visible;
    if (onHomePageVisible) onHomePageVisible(visible);
}

// Matches the method name exactly, case included. Methods without a result return an empty value,
// and branches that change lasting state save it themselves.
HostValue DesktopHost::Answer(std::string_view method, const HostArgs& args) {
    if (method == "getApplicationContext" || method == "getPackageManager") return activity_;
    if (method == "MainSceneLoaded") {
        // The game opened the offered next model by itself: that is the model painted now.
        if (!openedByHost_ && !offeredNext_.empty()) {
            state_.selectedName = engine::FileNameWithoutExtension(offeredNext_);
            selectedPath_ = offeredNext_;
            // The model came from the share panel and not from a request to start over, so an
            // earlier restart must not carry over to it.
            state_.restartSelected = false;
        }
        // Flag and offer each count for one scene load. If they were kept, a later load could
        // switch the selection to an old offer.
        openedByHost_ = false;
        offeredNext_.clear();
        ShowHome(false);
        return {};
    }
    if (method == "BackHome" || method == "ShareToIsland") {
        // Argument 1 is the model's name and argument 3 tells whether all is painted; when
        // argument 3 is missing, nothing is recorded as finished.
        bool allPainted = args.size() > 3 && args[3].AsBool();
        std::string name = ArgString(args, 1);
        // The host's own selected name wins over the game's, because getTemplateProgressState
        // looks finished models up under that name.
        if (allPainted && !name.empty()) KeepFinished(state_.selectedName.empty() ? name : state_.selectedName);
        Save();
        if (method == "BackHome") ShowHome(true);
        return {};
    }
    if (method == "IslandToHome" || method == "IslandToHome3D" || method == "StartHomePage" || method == "backHomeFromSpin") {
        ShowHome(true);
        return {};
    }
    if (method == "spinSceneOnLoaded") { ShowHome(false); return {}; }
    if (method == "RenderCompleted") {
        engine::Log::Info("host: RenderCompleted");
        // The share panel of a finished model: it counts as finished now, since Next may open
        // another model without passing the gallery.
        if (const GameController* gc = GameController::instance; gc && gc->voxelDataModel &&
                                                                 gc->voxelDataModel->IsAllColorFinished() && !state_.selectedName.empty()) {
            // Recorded before the next model is chosen below, since that choice leaves out
            // finished models.
            KeepFinished(state_.selectedName);
            Save();
        }
        OfferNextModel();
        return {};
    }
    if (method == "refreshFolder" || method == "refreshVideoFolder") {
        engine::Log::Info("host: " + std::string(method) + " " + ToString(args));
        return {};
    }
    if (method == "paintVibrator") return {};  // no vibration on the desktop
    if (method == "IsMuteOn") return state_.muted;
    if (method == "showToast") {
        if (onToast) onToast(ArgString(args, 0));
        engine::Log::Info("toast: " + ArgString(args, 0));
        return {};
    }
    if (method == "checkPermission") return true;
    if (method == "getCoinCount") return state_.coins;
    if (method == "setCoinCount") {
        state_.coins = args.empty() ? state_.coins : args[0].AsInt();
        Save();
        return {};
    }
    if (method == "getTemplateResetState") return state_.restartSelected;
    if (method == "getTemplateProgressState") return state_.completed.count(state_.selectedName) > 0;
    if (method == "getAllCompletedTemplateNames") {
        std::string out;
        // Joined by commas in the set's sorted order: dog and cat give "cat,dog", and no finished
        // models give an empty text.
        for (const auto& n : state_.completed) out += (out.empty() ? "" : ",") + n;
        return out;
    }
    if (method == "getAllCompletedVoxelFolderPath") return settings_.completedFolder;
    if (method == "getIsShowIslandNewGuide") return state_.isShowIslandNewGuide;
    if (method == "setIsShowIslandNewGuide") {
        state_.isShowIslandNewGuide = !args.empty() && args[0].AsBool();
        Save();
        return {};
    }
    if (method == "GetTutorialPath") return settings_.tutorialPath;
    if (method == "setRemoteConfig") {
        state_.remoteConfig = ArgString(args, 0);
        Save();
        return {};
    }
    if (method == "onKilnBtnClick") {
        RecordAnalytics(method, args);
        return {};
    }
    // An unknown name raises an exception, so a call the host does not support is not mistaken for
    // one with an empty answer.
    throw engine::HostException("the desktop host has no method " + std::string(method));
}

void DesktopHost::KeepFinished(const std::string& name) {
    // The name is recorded whatever happens to the copy below, and adding it again changes
    // nothing.
    state_.completed.insert(name);
    // The file is copied only if the name belongs to it: with /m/cat.vox selected, "cat" is copied
    // while "dog" is just recorded.
    if (selectedPath_.empty() || engine::FileNameWithoutExtension(selectedPath_) != name || !engine::Exists(selectedPath_)) return;
    const std::string copy = engine::Paths::Combine(settings_.completedFolder, name);
    // The first copy stays; finishing the model again does not replace it.
    if (engine::Exists(copy)) return;
    engine::CreateDirectory(settings_.completedFolder);
    if (!engine::CopyFile(selectedPath_, copy)) engine::Log::Warning("host: could not keep " + selectedPath_ + " as " + copy);
}

void DesktopHost::OfferNextModel() {
    // The gallery in its order, from just after the model being painted, round to the start.
    std::vector<std::string> gallery;
    for (const SampleInfo& info : SampleList()) {
        const std::string path = engine::Paths::Combine(settings_.samplesFolder, info.file);
        // The tutorial model and samples whose file is absent never enter the gallery, so they
        // cannot be offered.
        if (path != settings_.tutorialPath && engine::Exists(path)) gallery.push_back(path);
    }
    // Stays 0 when the current model is not from the gallery, and the search then begins at the
    // first entry.
    size_t start = 0;
    for (size_t i = 0; i < gallery.size(); ++i)
        if (engine::FileNameWithoutExtension(gallery[i]) == state_.selectedName) start = i + 1;
    std::string next;
    for (size_t k = 0; k < gallery.size() && next.empty(); ++k) {
        // The remainder wraps the search round: with a, b, c, d and c being painted, start is 3
        // and the order is d, a, b, c.
        const std::string& path = gallery[(start + k) % gallery.size()];
        const std::string name = engine::FileNameWithoutExtension(path);
        // The offer is three comma-separated fields: a path holding a comma cannot be offered.
        if (name == state_.selectedName || state_.completed.count(name) || path.find(',') != std::string::npos) continue;
        next = path;
    }
    // Remembered so that MainSceneLoaded can tell which model Next opened. It is empty when
    // nothing is left to offer, which that branch reads as no offer.
    offeredNext_ = next;
    // path, icon, 0: the share panel's Next opens it directly (an empty path hides Next)
    engine::SendMessage("GameController", "EnterNextItemMethod", next + ",,0");
}

void DesktopHost::RecordAnalytics(std::string_view method, const HostArgs& args) {
    engine::Json line = engine::Json::object();
    line["time"] = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    line["method"] = std::string(method);
    line["args"] = engine::Json::array();
    for (const auto& a : args) line["args"].push_back(ToJsonValue(a));
    engine::CreateDirectory(engine::DirectoryName(settings_.analyticsLog));
    // Needed once per host object, as the lines after that are its own appends.
    if (!analyticsChecked_) {
        // A crash in the middle of an append can leave a cut last line: drop it before the
        // first new line joins onto it.
        engine::DropCutLastLine(settings_.analyticsLog);
        analyticsChecked_ = true;
    }
    // Dumped without indentation, because the log holds one record per line.
    engine::AppendLine(settings_.analyticsLog, engine::JsonUtility::Dump(line, false));
}

// Success means the copy was made. Whether a program could open it does not change the returned
// path; OpenShared tells the player about that.
std::string DesktopHost::Share(const std::string& path, const std::string& how) {
    if (path.empty() || !engine::Exists(path)) {
        engine::Log::Warning("share: no file at '" + path + "'");
        return {};
    }
    engine::CreateDirectory(settings_.shareFolder);
    // The copy keeps the original's file name, so files of the same name from different folders
    // share one target path.
    std::string copy = engine::Paths::Combine(settings_.shareFolder, engine::FileName(path));
    if (!engine::CopyFile(path, copy)) return {};
    // Set only after the copy has succeeded, so a failed share leaves the previous path in place.
    lastShared_ = copy;
    engine::Log::Info("shared (" + how + "): " + copy);
    if (settings_.openSharedFiles) OpenShared(copy);
    return copy;
}

void DesktopHost::OpenShared(const std::string& copy) {
    // An opener that starts but exits with an error counts as a failure too, and leads to the same
    // toast.
    if (LaunchDetached(settings_.opener, copy)) return;
    // No program opens it: the player learns where the copy is instead of seeing nothing happen.
    const std::string text = "No program to share with is installed. The file is in " + settings_.shareFolder;
    engine::Log::Warning("share: " + settings_.opener + " could not open " + copy);
    if (onToast) onToast(text);
}

// Searches PATH itself because posix_spawn takes a file path and does no search. With no shell
// between, spaces and quotes in the argument reach the program unchanged.
bool LaunchDetached(const std::string& program, const std::string& argument) {
    std::string found;
    if (const char* pathEnv = std::getenv("PATH")) {
        std::string paths = pathEnv;
        size_t start = 0;
        // The comparison includes the end so that an empty last entry counts: "/usr/bin:" has
        // length 9, and the second round starts at 9 with an empty entry.
        while (start <= paths.size()) {
            size_t end = paths.find(':', start);
            std::string dir = paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // An empty PATH entry stands for the current folder, by the POSIX convention.
            std::string candidate = engine::Paths::Combine(dir.empty() ? "." : dir, program);
            if (access(candidate.c_str(), X_OK) == 0) { found = candidate; break; }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    if (found.empty()) return false;
    // The array must end in a null pointer, and its first entry is by custom the program itself.
    // The casts are needed because posix_spawn takes non-const character pointers.
    std::vector<char*> argv{const_cast<char*>(found.c_str()), const_cast<char*>(argument.c_str()), nullptr};
    pid_t pid = 0;
    // Returns an error number directly, 0 being success.
    if (posix_spawn(&pid, found.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    // the opener returns at once; collect it so it leaves no zombie
    int status = 0;
    waitpid(pid, &status, 0);
    // True only for a normal exit with code 0: an opener that exits with 3 or is ended by a signal
    // gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kiln::app
