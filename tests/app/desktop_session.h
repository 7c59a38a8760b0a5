#pragma once
// The desktop program as a returning player starts it, for the tests of the desktop host and its
// home page: the host with the test's settings, the whole game with "Home" as an idle hub (the
// player is past the first run: its tutorial and the tools' introduction), and "Loading" loaded.
// DesktopHomeSession adds the gallery home page over it.
#include <string>

#include "app/desktop_host.h"
#include "app/gallery_store.h"
#include "app/home_page.h"
#include "engine/testing/harness.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace kiln::testing {

struct DesktopSession {
    app::DesktopHost host;

    DesktopSession(engine::Harness& h, const app::DesktopHost::Settings& settings) : host(settings) {
        host.Install();
        TutorialManager::SetIsTutorialLevelFinished(true);
        TutorialManager::SetIsPropertyTutorFinished(true);
        InstallGame({.sceneFlow = false});
        h.LoadScene("Loading");
    }
};

struct DesktopHomeSession : DesktopSession {
    app::GalleryStore gallery;
    app::HomePage page;

    DesktopHomeSession(engine::Harness& h, const app::DesktopHost::Settings& settings)
        : DesktopSession(h, settings),
          gallery(settings.samplesFolder, h.PersistentPath("desktop_gallery.json")),
          page(host, gallery) {
        host.onHomePageVisible = [this](bool v) { page.SetVisible(v); };
    }
};

}  // namespace kiln::testing
