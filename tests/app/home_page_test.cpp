#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "app/desktop_host.h"
#include "app/home_page.h"
#include "app/samples.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/platform/platform_loop.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/graphics.h"
#include "engine/testing/harness.h"
#include "engine/testing/headless_platform.h"
#include "engine/ui/ui.h"
#include "host/kiln_native_method.h"
#include "game/install_game.h"

namespace {

// The desktop program's start: the host, the shell scenes and the home page over them.
class HomePageTest : public ::testing::Test {
protected:
    engine::Harness h;
    kiln::app::DesktopHost::Settings s;
    std::unique_ptr<kiln::app::DesktopHost> host;
    std::unique_ptr<kiln::app::HomePage> page;

    void SetUp() override {
        s.samplesFolder = h.TemporaryPath("samples");
        s.openSharedFiles = false;
        host = std::make_unique<kiln::app::DesktopHost>(s);
        host->Install();
        kiln::InstallGame({});
        h.LoadScene("Loading");
        page = std::make_unique<kiln::app::HomePage>(*host, s.samplesFolder);
    }

    engine::Rect RectOf(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
    }
    // Pixels inside the object's rectangle (screen origin bottom-left) that differ clearly
    // from `than`, as a share of the pixels sampled on a grid.
    static double ShareUnlike(const engine::Image& img, engine::Rect r, engine::Color32 than) {
        int differ = 0, total = 0;
        for (int j = 1; j < 16; ++j)
            for (int i = 1; i < 32; ++i) {
                const int x = int(r.x + r.width * float(i) / 32.0f);
                const int y = img.height - 1 - int(r.y + r.height * float(j) / 16.0f);
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
                const engine::Color32 c = img.At(x, y);
                ++total;
                if (std::abs(c.r - than.r) + std::abs(c.g - than.g) + std::abs(c.b - than.b) > 24) ++differ;
            }
        return total ? double(differ) / total : 0.0;
    }
    void Keep(const engine::Image& img, const std::string& name) {
        if (const char* dir = std::getenv("KILN_SCREENSHOT_DIR")) {
            engine::CreateDirectory(dir);
            h.SaveScreenshot(std::string(dir) + "/" + name + ".png");
        }
        (void)img;
    }
};

TEST_F(HomePageTest, ACardOpensItsModelThroughTheHostMessages) {
    h.RunFor(0.2);
    EXPECT_TRUE(h.Click("DesktopHome/Page/StartOver"));
    ASSERT_TRUE(h.Click("DesktopHome/Page/Gallery/Content/tutorial"));
    ASSERT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, engine::Paths::Combine(s.samplesFolder, "tutorial.vox"));
    EXPECT_FALSE(kiln::KilnNativeMethod::Instance->isTutorialEnabled);
    EXPECT_TRUE(host->state().restartSelected);
    EXPECT_EQ(host->state().selectedName, "tutorial");

    page->ShowToast("Saved");
    h.RunFor(0.1);
    EXPECT_TRUE(page->root()->transform().Find("Toast")->gameObject().activeSelf());
    const engine::Image shot = h.Screenshot();
    ASSERT_FALSE(shot.empty());
    Keep(shot, "home_page_toast");
    EXPECT_GT(ShareUnlike(shot, RectOf("DesktopHome/Toast"), {237, 242, 252, 255}), 0.5) << "the dark toast is on screen";
    h.RunFor(2.1);
    EXPECT_FALSE(page->root()->transform().Find("Toast")->gameObject().activeSelf());
    page->SetVisible(false);
    EXPECT_FALSE(h.Click("DesktopHome/Page/Gallery/Content/tutorial")) << "a hidden page takes no clicks";
}

// On a touch screen: a finger's tap on a card (SDL finger events) opens its model.
TEST_F(HomePageTest, AFingerOnATouchScreenOpensACard) {
    h.RunFor(0.2);
    engine::SdlPlatform sdl;
    const engine::Rect card = RectOf("DesktopHome/Page/Gallery/Content/mushroom");
    SDL_Event e{};
    e.tfinger.touchId = 2;
    e.tfinger.fingerId = 55;
    e.tfinger.x = (card.x + card.width * 0.5f) / 1080.0f;
    e.tfinger.y = 1.0f - (card.y + card.height * 0.5f) / 1920.0f;
    e.type = SDL_FINGERDOWN;
    sdl.HandleEvent(e);
    h.RunFor(0.08);
    e.type = SDL_FINGERUP;
    sdl.HandleEvent(e);
    h.RunFor(0.1);
    ASSERT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, engine::Paths::Combine(s.samplesFolder, "mushroom.vox"));
    EXPECT_EQ(host->state().selectedName, "mushroom");
}

// The page as the player sees it on the first frame: its light background everywhere, the
// title, the coin balance and the cards where they are laid out.
TEST_F(HomePageTest, TheFirstFrameShowsThePageWithItsBalanceAndCards) {
    h.Step();  // the page's first frame
    const engine::Image shot = h.Screenshot();
    ASSERT_FALSE(shot.empty()) << "no frame could be drawn";
    Keep(shot, "home_page");
    ASSERT_EQ(shot.width, 1080);
    ASSERT_EQ(shot.height, 1920);

    // Not blank: the background colour fills most of it, and it is not black.
    const engine::Color32 background = shot.At(20, shot.height / 2);
    EXPECT_GT(int(background.r) + background.g + background.b, 600) << "a light page, not a black window";
    std::set<uint32_t> colours;
    for (int y = 0; y < shot.height; y += 7)
        for (int x = 0; x < shot.width; x += 7) {
            const engine::Color32 c = shot.At(x, y);
            colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
        }
    EXPECT_GT(colours.size(), 20u) << "text and cards, not one flat colour";

    struct Element {
        const char* path;
        double atLeast;  // share of the samples inside that differ from the background
    };
    const Element named[] = {
        {"DesktopHome/Page/Title", 0.02},
        {"DesktopHome/Page/Coins", 0.02},
        {"DesktopHome/Page/StartOver", 0.5},
        {"DesktopHome/Page/Gallery/Content/tutorial", 0.5},
        {"DesktopHome/Page/Gallery/Content/mushroom", 0.5},
    };
    for (const Element& e : named) {
        const engine::Rect r = RectOf(e.path);
        EXPECT_GT(r.width, 0) << e.path;
        EXPECT_GT(ShareUnlike(shot, r, background), e.atLeast) << e.path << " is not drawn where it is laid out";
    }
    // The coin balance's text lies in the right half of its row (right-aligned).
    const engine::Rect coins = RectOf("DesktopHome/Page/Coins");
    EXPECT_GT(ShareUnlike(shot, {coins.x + coins.width * 0.6f, coins.y, coins.width * 0.4f, coins.height}, background), 0.04);
    EXPECT_LT(ShareUnlike(shot, {coins.x + coins.width * 0.25f, coins.y, coins.width * 0.2f, coins.height}, background), 0.01)
        << "the middle of the top row is empty";
    // Between two cards: the background.
    const engine::Rect first = RectOf("DesktopHome/Page/Gallery/Content/tutorial");
    EXPECT_LT(ShareUnlike(shot, {first.x + 40, first.y - 16, first.width - 80, 8}, background), 0.05);
}

// A program on a platform, as the window program starts: the runtime, the platform's window,
// the host and the page; the renderer draws the first frame though the first scene has no
// camera (the page is an interface only).
TEST(HomePageOnAPlatform, TheFirstFrameOfTheLoopIsDrawn) {
    std::string root = (std::filesystem::temp_directory_path() / "kiln-home-XXXXXX").string();
    ASSERT_NE(mkdtemp(root.data()), nullptr);
    engine::Paths::ResetForTests(root);
    {
        engine::ManualClock clock;
        engine::Runtime runtime(&clock);
        engine::HeadlessPlatform platform(clock, {root + "/persistent", root + "/temporary", {}}, 420);
        ASSERT_TRUE(platform.OpenWindow({.width = 1080, .height = 1920}));
        kiln::app::DesktopHost::Settings s;
        s.samplesFolder = root + "/samples";
        s.openSharedFiles = false;
        kiln::app::DesktopHost host(s);
        host.Install();
        kiln::InstallGame({});
        engine::SceneManager::LoadScene("Loading");
        kiln::app::HomePage page(host, s.samplesFolder);

        int frames = 0;
        engine::LoopOptions loop;
        loop.everyFrame = [&] { page.Refresh(); };
        loop.firstFrameShown = [&] {
            ++frames;
            engine::Application::Quit();
        };
        EXPECT_EQ(engine::RunPlatformLoop(platform, loop), 0);
        EXPECT_EQ(frames, 1);
        EXPECT_EQ(platform.framesPresented(), 1);
        engine::Graphics* g = runtime.FindSystem<engine::Graphics>();
        ASSERT_NE(g, nullptr) << "no renderer: the window stays black";
        EXPECT_GT(g->stats().drawCalls, 0) << "the first frame drew the page";
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

}  // namespace
