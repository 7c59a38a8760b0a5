#pragma once
// The desktop host: what the phone application is to the game module, in C++. It keeps the
// coin balance, the finished models and its other state in one file under the user's data
// folder, answers every host method the game calls, and opens models through the host
// messages. Sharing copies the file into the share folder and hands it to the desktop's opener.
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/host/host_value.h"

namespace kiln::app {

struct DesktopHostState {
    int coins = 200;
    std::set<std::string> completed;   // model names (file names without extension)
    bool isShowIslandNewGuide = true;
    bool muted = false;
    std::string remoteConfig;
    // The selection the home page made: the model and whether the player asked to start over.
    std::string selectedName;
    bool restartSelected = false;
};

class DesktopHost {
public:
    struct Settings {
        std::string stateFile;       // default: <persistent>/desktop_host.json
        std::string analyticsLog;    // default: <persistent>/analytics.jsonl
        std::string shareFolder;     // default: <first media root>/Kiln shared
        std::string samplesFolder;   // the models the home page lists
        std::string completedFolder; // default: <state file's folder>/Completed: a copy of each
                                     // finished model, named without extension (the island's)
        std::string tutorialPath;    // the tutorial model
        bool openSharedFiles = true; // hand shared files to the opener when there is one
        std::string opener = "xdg-open";
        bool offersARPreview = false; // answers the channel check of the AR button with true
    };

    explicit DesktopHost(Settings settings);
    ~DesktopHost();

    // Registers the activity, the share and analytics classes and the platform services with
    // the current runtime's host registry.
    void Install();

    DesktopHostState& state() { return state_; }
    const Settings& settings() const { return settings_; }
    bool Load();
    bool Save() const;

    // Opens a model the way the phone's gallery does: the record, the tutorial switch and the
    // scene entry, as host messages. A path the record cannot carry (one with a comma) is not
    // sent: the player is told by a toast, and the result is false.
    bool OpenModel(const std::string& path, bool restart = false);

    // Called on "MainSceneLoaded" (the game shows a scene) and when the home page is due again.
    std::function<void(bool visible)> onHomePageVisible;
    std::function<void(const std::string& text)> onToast;
    bool homePageVisible() const { return homeVisible_; }

    // The copy made by the last share, for the player and for tests.
    const std::string& lastSharedCopy() const { return lastShared_; }

    // One JSON line per analytics call, appended to the analytics log.
    void RecordAnalytics(std::string_view method, const engine::HostArgs& args);
    // Copies the file into the share folder and opens it; the copy's path, "" on failure.
    std::string Share(const std::string& path, const std::string& how);

private:
    friend class DesktopActivity;
    friend class DesktopShareClass;
    engine::HostValue Answer(std::string_view method, const engine::HostArgs& args);
    void ShowHome(bool visible);
    void InstallClipboard();
    // Hands a shared copy to the opener; a toast says where the copy is when none can open it.
    void OpenShared(const std::string& copy);
    // Offers the share panel the gallery's next unfinished model after the one being painted.
    void OfferNextModel();

    Settings settings_;
    DesktopHostState state_;
    bool homeVisible_ = true;
    bool analyticsChecked_ = false;
    std::string lastShared_;
    std::string offeredNext_;   // the model the share panel's Next opens, as offered
    std::string selectedPath_;  // the file of the model being painted
    // Records a finished model and keeps a copy of its file for the island.
    void KeepFinished(const std::string& name);
    bool openedByHost_ = false; // the scene about to load is the one OpenModel chose
    std::shared_ptr<engine::HostObject> activity_;
};

// Starts `program` with `argument` as its one argument, detached, without a shell. False when
// the program cannot be found or started.
bool LaunchDetached(const std::string& program, const std::string& argument);

}  // namespace kiln::app
