// The share panel with the desktop host, as a player uses it after finishing a model: Copy tags
// puts the tags on the platform's clipboard, a share with no program to open it says so in a
// toast, the toasts leave the panel's buttons clear, and Esc goes home.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "desktop_session.h"
#include "app/autoplay.h"
#include "app/desktop_host.h"
#include "app/desktop_input.h"
#include "app/gallery_store.h"
#include "app/home_page.h"
#include "app/samples.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_testing.h"
#include "game/install_game.h"
#include "painting/game_controller.h"
#include "shell/tutorial_manager.h"

namespace {

using kiln::GameController;

bool Shown(const std::string& path) {
    engine::GameObject* go = engine::UiTesting::Find(path);
    return go && go->activeInHierarchy();
}
engine::Rect RectOf(const std::string& path) {
    engine::GameObject* go = engine::UiTesting::Find(path);
    return go ? go->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
}
bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(DesktopSharePanel, CopyTagsCopiesASharelessDesktopSaysSoAndToastsLeaveTheButtonsClear) {
    engine::Harness h;
    const std::string samples = h.TemporaryPath("samples");
    ASSERT_TRUE(kiln::app::WriteSamples(samples));
    kiln::app::DesktopHost::Settings s;
    s.samplesFolder = samples;
    s.tutorialPath = engine::Paths::Combine(samples, "tutorial.vox");
    s.stateFile = h.PersistentPath("desktop_host.json");
    s.shareFolder = h.TemporaryPath("shared");
    s.opener = "no-such-opener-kiln";  // a desktop without a program that opens files
    kiln::testing::DesktopHomeSession desktop(h, s);
    auto& host = desktop.host;
    auto& page = desktop.page;
    std::vector<std::string> toasts;
    host.onToast = [&](const std::string& t) {
        toasts.push_back(t);
        page.ShowToast(t);
    };
    kiln::app::ConnectHomePage(h.platform(), page);
    h.RunFor(0.3);

    host.OpenModel(engine::Paths::Combine(samples, "smiley.png"));
    ASSERT_TRUE(h.RunUntil(kiln::app::ModelPaintable, 15.0));
    ASSERT_TRUE(kiln::app::PaintOpenModel(h, h.TemporaryPath()).finished);
    if (h.RunUntil([] { return Shown("PaintCompleteFirstlyDialog/Content/GetButton"); }, 5.0))
        ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
    ASSERT_TRUE(h.RunUntil([] { return Shown("Canvas/InGame/TopBar/OK"); }, 8.0));
    h.RunFor(0.5);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (GameController::instance->gameState != 2 && std::chrono::steady_clock::now() < until) {
        h.Step();
        if (engine::Time::time() > 60) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(GameController::instance->gameState, 2);
    h.RunFor(0.5);

    // Copy tags: the tags are on the clipboard, and the toast says so.
    h.platform().SetClipboardText("");
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/CopyTags"));
    EXPECT_NE(h.platform().ClipboardText().find("#"), std::string::npos) << "the tags are on the clipboard";
    ASSERT_FALSE(toasts.empty());

    // Save: its toast lies clear of every button of the panel.
    toasts.clear();
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Save"));
    h.RunFor(0.1);
    ASSERT_EQ(toasts.size(), 1u) << "the save says it saved";
    ASSERT_TRUE(Shown("DesktopHome/Toast"));
    if (const char* dir = std::getenv("KILN_SCREENSHOT_DIR")) h.SaveScreenshot(std::string(dir) + "/share_panel_save_toast.png");
    const engine::Rect toast = RectOf("DesktopHome/Toast");
    std::vector<std::string> buttons = {"Canvas/Share/Back", "Canvas/Share/Next", "Canvas/Share/Island", "Canvas/Share/Promotion"};
    for (const char* b : {"Save", "Share", "CopyTags", "Camera", "Home"}) buttons.push_back(std::string("Canvas/Share/Bar/") + b);
    int checked = 0;
    for (const std::string& b : buttons)
        if (Shown(b)) {
            ++checked;
            EXPECT_FALSE(Overlap(toast, RectOf(b))) << "the toast covers " << b;
        }
    EXPECT_GE(checked, 5);

    // Share, with no program to hand the file to: the copy is made and a toast says where it is;
    // the button stays.
    toasts.clear();
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Share")) << "pressable while the toast shows";
    ASSERT_FALSE(host.lastSharedCopy().empty());
    EXPECT_TRUE(engine::Exists(host.lastSharedCopy()));
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_NE(toasts[0].find("No program to share with"), std::string::npos) << toasts[0];
    EXPECT_NE(toasts[0].find(s.shareFolder), std::string::npos) << toasts[0];
    EXPECT_TRUE(Shown("Canvas/Share/Bar/Share"));

    // Esc on the share panel goes home, as its home button does.
    h.platform().QueueKey(engine::Key::Escape);
    ASSERT_TRUE(h.RunUntil([&] { return host.homePageVisible(); }, 5.0));
    EXPECT_TRUE(page.visible());
    EXPECT_FALSE(h.closeRequested());
}

}  // namespace
