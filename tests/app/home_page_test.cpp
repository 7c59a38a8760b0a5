#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "app/desktop_host.h"
#include "app/desktop_input.h"
#include "app/gallery_store.h"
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
#include "game/install_game.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"
#include "shell/ui_style.h"

namespace {

using kiln::app::GalleryStore;
using kiln::app::HomePage;

// The desktop program's start, as the window program makes it: the host, the shell scenes, the
// gallery of the built samples (with the thumbnails the build made) and the home page over them.
struct Home {
    engine::Harness h;
    kiln::app::DesktopHost::Settings s;
    std::unique_ptr<kiln::app::DesktopHost> host;
    std::unique_ptr<GalleryStore> gallery;
    std::unique_ptr<HomePage> page;
    bool quit = false;

    explicit Home(engine::HarnessOptions o = {}) : h(o) {
        s.samplesFolder = kiln::app::SamplesFolder();
        s.tutorialPath = engine::Paths::Combine(s.samplesFolder, "tutorial.vox");
        s.stateFile = h.PersistentPath("desktop_host.json");
        s.openSharedFiles = false;
        host = std::make_unique<kiln::app::DesktopHost>(s);
        host->Install();
        kiln::InstallGame({.sceneFlow = false});  // a player past the first run: "Home" is the hub
        h.LoadScene("Loading");
        gallery = std::make_unique<GalleryStore>(s.samplesFolder, h.PersistentPath("desktop_gallery.json"));
        gallery->Load();
        page = std::make_unique<HomePage>(*host, *gallery);
        page->onQuit = [this] { quit = true; };
        host->onHomePageVisible = [this](bool v) { page->SetVisible(v); };
        host->onToast = [this](const std::string& t) { page->ShowToast(t); };
        kiln::app::ConnectHomePage(h.platform(), *page);
        h.AddFrameHook([this] { page->Refresh(); });
    }

    engine::RectTransform* RectT(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        return go ? go->GetComponent<engine::RectTransform>() : nullptr;
    }
    engine::Rect RectOf(const std::string& path) {
        engine::RectTransform* rt = RectT(path);
        EXPECT_NE(rt, nullptr) << path;
        return rt ? rt->screenRect() : engine::Rect{};
    }
    std::string TextOf(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    static std::string Card(const std::string& name) { return "DesktopHome/Page/Gallery/Content/" + name; }
};

// Pixels inside the rectangle (screen origin bottom-left), sampled on a grid.
template <typename Fn>
double Share(const engine::Image& img, engine::Rect r, Fn counts) {
    int hit = 0, total = 0;
    for (int j = 1; j < 16; ++j)
        for (int i = 1; i < 32; ++i) {
            const int x = int(r.x + r.width * float(i) / 32.0f);
            const int y = img.height - 1 - int(r.y + r.height * float(j) / 16.0f);
            if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
            ++total;
            if (counts(img.At(x, y))) ++hit;
        }
    return total ? double(hit) / total : 0.0;
}
double ShareUnlike(const engine::Image& img, engine::Rect r, engine::Color32 than) {
    return Share(img, r, [&](engine::Color32 c) { return std::abs(c.r - than.r) + std::abs(c.g - than.g) + std::abs(c.b - than.b) > 24; });
}
int Saturation(engine::Color32 c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
engine::Color32 PixelAt(const engine::Image& img, engine::Vector2 p) { return img.At(int(p.x), img.height - 1 - int(p.y)); }
bool Overlap(engine::Rect a, engine::Rect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void Keep(engine::Harness& h, const std::string& name) {
    if (const char* dir = std::getenv("KILN_SCREENSHOT_DIR")) {
        engine::CreateDirectory(dir);
        h.SaveScreenshot(std::string(dir) + "/" + name + ".png");
    }
}

// The gallery as a player sees it: a picture per model, grey while unfinished and in colour
// once finished with its mark, the painted share as a bar and a figure, and the balance.
TEST(HomePage, TheGalleryShowsThumbnailsGreyUntilFinishedAndThePaintedShare) {
    Home t;
    ASSERT_TRUE(engine::Exists(engine::Paths::Combine(t.s.samplesFolder, "Thumbnail/Thumb_mushroom.jpg")))
        << "the build makes the samples' thumbnails";
    t.host->state().completed.insert("mushroom");
    t.host->state().coins = 1234;
    t.gallery->SetProgress("tree", 0.5f);
    t.h.Step();
    t.h.Step();
    const engine::Image shot = t.h.Screenshot();
    ASSERT_FALSE(shot.empty()) << "no frame could be drawn";
    Keep(t.h, "home_gallery");
    ASSERT_EQ(shot.width, 1080);

    const engine::Color32 background = shot.At(6, shot.height / 2);
    EXPECT_GT(int(background.r) + background.g + background.b, 600) << "a light page, not a black window";
    EXPECT_EQ(t.TextOf("DesktopHome/Page/TopBar/Coins/Label"), "1234");
    for (const char* path : {"DesktopHome/Page/TopBar/Title", "DesktopHome/Page/TopBar/Coins/Label"})
        EXPECT_GT(ShareUnlike(shot, t.RectOf(path), PixelAt(shot, {t.RectOf(path).x + 2, t.RectOf(path).y + 2})), 0.03) << path;
    EXPECT_GT(ShareUnlike(shot, t.RectOf("DesktopHome/Page/StartOver"), background), 0.5);

    const engine::Color32 ground = PixelAt(shot, {t.RectOf(Home::Card("tutorial") + "/Thumb").x + 6, t.RectOf(Home::Card("tutorial") + "/Thumb").y + 6});
    auto drawn = [&](const std::string& name) { return ShareUnlike(shot, t.RectOf(Home::Card(name) + "/Thumb/Picture"), ground); };
    auto coloured = [&](const std::string& name) {
        return Share(shot, t.RectOf(Home::Card(name) + "/Thumb/Picture"), [](engine::Color32 c) { return Saturation(c) > 40; });
    };
    // Unfinished: the model's picture, in grey.
    for (const char* name : {"tutorial", "tree", "rocket"}) {
        EXPECT_GT(drawn(name), 0.08) << name << ": the thumbnail is drawn in its card";
        EXPECT_LT(coloured(name), 0.01) << name << ": grey until finished";
        EXPECT_FALSE(t.RectT(Home::Card(name) + "/Done")) << name;
    }
    // Finished: in colour, with the mark (green) at the corner.
    EXPECT_GT(drawn("mushroom"), 0.08);
    EXPECT_GT(coloured("mushroom"), 0.05) << "a finished model's thumbnail is in colour";
    const engine::Color32 mark = PixelAt(shot, t.RectT(Home::Card("mushroom") + "/Done")->screenCenter() + engine::Vector2{-20, -20});
    EXPECT_GT(int(mark.g), int(mark.r) + 40) << "the finished mark is green";
    EXPECT_EQ(t.TextOf(Home::Card("mushroom") + "/Share"), "Done");

    // The painted share: half of the bar filled in the accent colour; a model never opened is new.
    EXPECT_EQ(t.TextOf(Home::Card("tree") + "/Share"), "50%");
    EXPECT_EQ(t.TextOf(Home::Card("tutorial") + "/Share"), "New");
    EXPECT_FALSE(t.RectT(Home::Card("tutorial") + "/Bar/Fill"));
    const engine::Rect bar = t.RectOf(Home::Card("tree") + "/Bar"), fill = t.RectOf(Home::Card("tree") + "/Bar/Fill");
    EXPECT_NEAR(fill.width / bar.width, 0.5, 0.02);
    const engine::Color32 inFill = PixelAt(shot, {fill.x + fill.width * 0.5f, fill.y + fill.height * 0.5f});
    const engine::Color32 inTrack = PixelAt(shot, {bar.x + bar.width * 0.8f, bar.y + bar.height * 0.5f});
    EXPECT_NEAR(inFill.g, int(kiln::SceneColors::kAccent.g * 255), 12);
    EXPECT_NEAR(inFill.b, int(kiln::SceneColors::kAccent.b * 255), 12);
    EXPECT_GT(Saturation(inFill), 80);
    EXPECT_LT(Saturation(inTrack), 30) << "the unpainted part of the bar is the grey track";
}

// Nothing overlaps or runs off the screen, on a phone's portrait screen and a short landscape
// desktop window.
TEST(HomePage, TheLayoutFitsPortraitAndLandscape) {
    for (auto [w, hgt] : {std::pair{1080, 1920}, std::pair{1280, 720}}) {
        Home t({.screenWidth = w, .screenHeight = hgt});
        t.h.Step();
        t.h.Step();
        const engine::Image shot = t.h.Screenshot();
        ASSERT_EQ(shot.width, w);
        Keep(t.h, "home_gallery_" + std::to_string(w) + "x" + std::to_string(hgt));
        const std::string at = std::to_string(w) + " x " + std::to_string(hgt);
        const engine::Rect screen{0, 0, float(w), float(hgt)};
        auto inside = [&](engine::Rect r) {
            return r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.width + 0.5f && r.y + r.height <= screen.height + 0.5f;
        };
        const engine::Rect title = t.RectOf("DesktopHome/Page/TopBar/Title"), coins = t.RectOf("DesktopHome/Page/TopBar/Coins");
        const engine::Rect restart = t.RectOf("DesktopHome/Page/StartOver"), view = t.RectOf("DesktopHome/Page/Gallery");
        for (engine::Rect r : {title, coins, restart, view}) EXPECT_TRUE(inside(r)) << at;
        EXPECT_FALSE(Overlap(coins, restart)) << at;
        EXPECT_LE(view.y + view.height, restart.y + 0.5f) << at << ": the gallery starts under the entry row";
        // Cards: inside the screen's width, none over another, the first row fully in view.
        std::vector<engine::Rect> cards;
        for (const auto& e : t.gallery->Entries()) cards.push_back(t.RectOf(Home::Card(e.name)));
        cards.push_back(t.RectOf(Home::Card("AddModel")));
        for (size_t i = 0; i < cards.size(); ++i) {
            EXPECT_GE(cards[i].x, view.x - 0.5f) << at << " card " << i;
            EXPECT_LE(cards[i].x + cards[i].width, view.x + view.width + 0.5f) << at << " card " << i;
            EXPECT_GT(cards[i].width, 100) << at;
            for (size_t j = 0; j < i; ++j) EXPECT_FALSE(Overlap(cards[i], cards[j])) << at << " cards " << j << " and " << i;
        }
        EXPECT_GE(cards[0].y, view.y) << at << ": the first card shows whole";
        EXPECT_LE(cards[0].y + cards[0].height, view.y + view.height + 0.5f) << at;
        EXPECT_GT(ShareUnlike(shot, cards[0], shot.At(2, shot.height / 2)), 0.5) << at << ": the first card is drawn where it lies";
    }
}

// Clicking a card opens its model; Esc while painting goes home as the back button does; the
// card then shows how far it was painted. Esc on the home page asks before quitting.
TEST(HomePage, ACardOpensItsModelAndEscGoesHomeThenAsksBeforeQuitting) {
    Home t;
    t.h.RunFor(0.2);
    EXPECT_TRUE(t.h.Click("DesktopHome/Page/StartOver"));
    ASSERT_TRUE(t.h.Click(Home::Card("rocket")));
    ASSERT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, engine::Paths::Combine(t.s.samplesFolder, "rocket.vox"));
    EXPECT_TRUE(t.host->state().restartSelected);
    ASSERT_TRUE(t.h.RunUntil([&] { return !t.page->visible() && kiln::GameController::instance; }, 5)) << "the painting scene opens";
    t.h.RunFor(3);  // the model appears
    ASSERT_FALSE(t.page->visible());

    t.h.platform().QueueKey(engine::Key::Escape);
    ASSERT_TRUE(t.h.RunUntil([&] { return t.page->visible(); }, 5)) << "Esc goes home";
    EXPECT_FALSE(t.h.closeRequested());
    EXPECT_EQ(t.TextOf(Home::Card("rocket") + "/Share"), "0%") << "the card tells how far the model was painted";
    EXPECT_FLOAT_EQ(t.gallery->Progress("rocket"), 0.0f);

    // On the home page Esc asks; Stay keeps the program, Quit quits.
    t.h.platform().QueueKey(engine::Key::Escape);
    t.h.Step();
    EXPECT_TRUE(t.page->askingToQuit());
    EXPECT_FALSE(t.h.closeRequested());
    EXPECT_TRUE(t.h.Click("DesktopHome/Quit/Panel/Stay"));
    t.h.Step();
    EXPECT_FALSE(t.page->askingToQuit());
    EXPECT_FALSE(t.quit);
    t.h.platform().QueueKey(engine::Key::Escape);
    t.h.Step();
    EXPECT_FALSE(t.h.Click(Home::Card("rocket"))) << "the question covers the gallery";
    EXPECT_TRUE(t.h.Click("DesktopHome/Quit/Panel/Quit"));
    EXPECT_TRUE(t.quit);
}

// A file dropped on the window joins the gallery (kept for the next run) and opens; a file the
// game cannot play says why.
TEST(HomePage, ADroppedFileJoinsTheGalleryAndOpens) {
    Home t;
    t.h.RunFor(0.2);
    const std::string mine = t.h.PersistentPath("mine/dragon.vox");
    ASSERT_TRUE(engine::CreateDirectory(t.h.PersistentPath("mine")));
    ASSERT_TRUE(engine::CopyFile(engine::Paths::Combine(t.s.samplesFolder, "heart.vox"), mine));

    t.h.platform().QueueFileDrop(t.h.PersistentPath("mine/notes.txt"));
    t.h.Step();
    EXPECT_TRUE(t.page->root()->transform().Find("Toast")->gameObject().activeSelf()) << "a file that cannot be played says so";
    EXPECT_EQ(t.gallery->Entries().size(), kiln::app::SampleList().size());

    t.h.platform().QueueFileDrop(mine);
    t.h.Step();
    ASSERT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, mine);
    ASSERT_TRUE(t.h.RunUntil([&] { return !t.page->visible() && kiln::GameController::instance; }, 5));
    t.h.RunFor(3);
    t.h.platform().QueueKey(engine::Key::Escape);
    ASSERT_TRUE(t.h.RunUntil([&] { return t.page->visible(); }, 5));
    t.page->Scroll(-100);  // to the end of the list
    t.h.Step();
    const engine::Image shot = t.h.Screenshot();
    Keep(t.h, "home_gallery_dropped");
    ASSERT_NE(t.RectT(Home::Card("dragon")), nullptr) << "the dropped model has its card";
    EXPECT_GT(ShareUnlike(shot, t.RectOf(Home::Card("dragon")), shot.At(2, shot.height / 2)), 0.3);

    GalleryStore again(t.s.samplesFolder, t.gallery->file());
    ASSERT_TRUE(again.Load());
    const auto entries = again.Entries();
    ASSERT_EQ(entries.size(), kiln::app::SampleList().size() + 1);
    EXPECT_EQ(entries.back().path, mine);
    EXPECT_FALSE(again.Add(mine)) << "a model is in the gallery once";
}

// The wheel scrolls the gallery (SDL's wheel events, as the window gets them), and a drag does.
TEST(HomePage, TheWheelAndADragScrollTheGallery) {
    Home t;
    t.h.RunFor(0.2);
    engine::SdlPlatform sdl;
    kiln::app::ConnectHomePage(sdl, *t.page);
    const float top = t.RectOf(Home::Card("tutorial")).y;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;  // towards the player: down the list
    sdl.HandleEvent(e);
    t.h.Step();
    const float scale = 1080.0f / kiln::UiStyle::kDesignSize.x;
    EXPECT_NEAR(t.RectOf(Home::Card("tutorial")).y - top, 2 * HomePage::kScrollStep * scale, 1.0f);
    e.wheel.y = 5;  // back up, no further than the top
    sdl.HandleEvent(e);
    t.h.Step();
    EXPECT_NEAR(t.RectOf(Home::Card("tutorial")).y, top, 0.5f);

    const engine::Rect view = t.RectOf("DesktopHome/Page/Gallery");
    const engine::Vector2 from{view.x + view.width * 0.5f, view.y + view.height * 0.3f};
    t.h.gestures().Drag({from, from + engine::Vector2{0, 500}}, 0.4f);
    t.h.RunFor(0.5);
    EXPECT_GT(t.RectOf(Home::Card("tutorial")).y - top, 300) << "a drag scrolls the list";
    EXPECT_EQ(kiln::KilnNativeMethod::Instance ? kiln::KilnNativeMethod::Instance->itemInfo.path : "", "")
        << "a drag over the cards opens none";
}

// The row under the top bar takes entries to other scenes: each is drawn beside the start-over
// switch, clear of it and of the gallery, and opens what it was given.
TEST(HomePage, EntriesLineUpInTheirRowAndOpenWhatTheyWereGiven) {
    Home t;
    std::vector<std::string> opened;
    t.page->AddEntry("Island", "Island", [&] { opened.push_back("island"); });
    t.page->AddEntry("Spin", "Spin", [&] { opened.push_back("spin"); });
    t.page->AddEntry("Attendance", "Daily gift", [&] { opened.push_back("attendance"); });
    t.h.RunFor(0.2);
    const engine::Image shot = t.h.Screenshot();
    Keep(t.h, "home_entries");
    const engine::Rect restart = t.RectOf("DesktopHome/Page/StartOver"), view = t.RectOf("DesktopHome/Page/Gallery");
    const engine::Rect island = t.RectOf("DesktopHome/Page/Island"), spin = t.RectOf("DesktopHome/Page/Spin");
    for (engine::Rect r : {island, spin}) {
        EXPECT_FALSE(Overlap(r, restart));
        EXPECT_GE(r.y, view.y + view.height - 0.5f) << "above the gallery";
        EXPECT_LE(r.x + r.width, 1080.5f);
        EXPECT_GT(ShareUnlike(shot, r, shot.At(2, shot.height / 2)), 0.4) << "the entry is drawn";
    }
    EXPECT_FALSE(Overlap(island, spin));
    const engine::Rect third = t.RectOf("DesktopHome/Page/Attendance");
    EXPECT_LE(third.x + third.width, 1080.5f) << "an entry that does not fit the row goes under it";
    EXPECT_GE(third.y, view.y + view.height - 0.5f) << "and the gallery starts below it";
    EXPECT_FALSE(Overlap(third, restart));
    EXPECT_FALSE(Overlap(third, island));
    EXPECT_TRUE(t.h.Click("DesktopHome/Page/Spin"));
    EXPECT_TRUE(t.h.Click("DesktopHome/Page/Island"));
    EXPECT_EQ(opened, (std::vector<std::string>{"spin", "island"}));
}

// On a touch screen: a finger's tap on a card (SDL finger events) opens its model.
TEST(HomePage, AFingerOnATouchScreenOpensACard) {
    Home t;
    t.h.RunFor(0.2);
    engine::SdlPlatform sdl;
    const engine::Rect card = t.RectOf(Home::Card("mushroom"));
    SDL_Event e{};
    e.tfinger.touchId = 2;
    e.tfinger.fingerId = 55;
    e.tfinger.x = (card.x + card.width * 0.5f) / 1080.0f;
    e.tfinger.y = 1.0f - (card.y + card.height * 0.5f) / 1920.0f;
    e.type = SDL_FINGERDOWN;
    sdl.HandleEvent(e);
    t.h.RunFor(0.08);
    e.type = SDL_FINGERUP;
    sdl.HandleEvent(e);
    t.h.RunFor(0.1);
    ASSERT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, engine::Paths::Combine(t.s.samplesFolder, "mushroom.vox"));
    EXPECT_EQ(t.host->state().selectedName, "mushroom");
}

TEST(HomePage, AToastShowsForTwoSecondsAndAHiddenPageTakesNoClicks) {
    Home t;
    t.h.RunFor(0.2);
    t.page->ShowToast("Saved");
    t.h.RunFor(0.1);
    const engine::Image shot = t.h.Screenshot();
    EXPECT_GT(ShareUnlike(shot, t.RectOf("DesktopHome/Toast"), shot.At(2, shot.height / 2)), 0.5) << "the dark toast is on screen";
    t.h.RunFor(2.1);
    EXPECT_FALSE(t.page->root()->transform().Find("Toast")->gameObject().activeSelf());
    t.page->SetVisible(false);
    EXPECT_FALSE(t.h.Click(Home::Card("tutorial"))) << "a hidden page takes no clicks";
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
        s.samplesFolder = kiln::app::SamplesFolder();
        s.stateFile = root + "/host.json";
        s.openSharedFiles = false;
        kiln::app::DesktopHost host(s);
        host.Install();
        kiln::InstallGame({.sceneFlow = false});  // a player past the first run: "Home" is the hub
        engine::SceneManager::LoadScene("Loading");
        GalleryStore gallery(s.samplesFolder, root + "/gallery.json");
        HomePage page(host, gallery);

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
