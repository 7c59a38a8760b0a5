// The mouse wheel in the painting scene, through SDL's wheel events as the window gets them:
// one step zooms a small model and a large one by the same factor.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/desktop_host.h"
#include "app/desktop_input.h"
#include "app/gallery_store.h"
#include "app/home_page.h"
#include "app/samples.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/io/paths.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_testing.h"
#include "game/install_game.h"
#include "desktop_session.h"
#include "input/zoom_rig.h"
#include "painting/game_controller.h"
#include "shell/tutorial_manager.h"

namespace {

TEST(DesktopWheel, OneStepZoomsASmallAndALargeModelByTheSameFactor) {
    for (const char* name : {"mushroom", "globe"}) {
        engine::Harness h;
        kiln::app::DesktopHost::Settings s;
        s.samplesFolder = kiln::app::SamplesFolder();
        s.stateFile = h.PersistentPath("desktop_host.json");
        s.openSharedFiles = false;
        kiln::testing::DesktopHomeSession desktop(h, s);
        auto& host = desktop.host;
        engine::SdlPlatform sdl;
        kiln::app::ConnectHomePage(sdl, desktop.page);
        h.RunFor(0.2);
        host.OpenModel(engine::Paths::Combine(s.samplesFolder, std::string(name) + ".vox"));
        ASSERT_TRUE(h.RunUntil([] { return kiln::GameController::instance && kiln::GameController::instance->voxfileLoaded; }, 30))
            << name;
        h.RunFor(3);  // the model appears and the camera settles
        engine::Camera* cam = kiln::GameController::instance->mainCamera.get();
        ASSERT_NE(cam, nullptr);
        ASSERT_TRUE(cam->orthographic);
        const float before = cam->orthographicSize;

        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = 1;  // away from the player: in
        sdl.HandleEvent(e);
        h.RunFor(2);
        EXPECT_NEAR(cam->orthographicSize / before, kiln::ZoomRig::kWheelStepFactor, 0.01) << name << ": " << before << " -> "
                                                                                          << cam->orthographicSize;
        EXPECT_EQ(engine::Input::touchCount(), 0) << "the step did not also become a pinch";
    }
}

// Over the palette bar the wheel scrolls the colours along and leaves the zoom alone.
TEST(DesktopWheel, OverThePaletteBarTheWheelScrollsTheColours) {
    engine::Harness h;
    kiln::app::DesktopHost::Settings s;
    s.samplesFolder = kiln::app::SamplesFolder();
    s.stateFile = h.PersistentPath("desktop_host.json");
    s.openSharedFiles = false;
    kiln::testing::DesktopHomeSession desktop(h, s);
    auto& host = desktop.host;
    engine::SdlPlatform sdl;
    kiln::app::ConnectHomePage(sdl, desktop.page);
    h.RunFor(0.2);
    host.OpenModel(engine::Paths::Combine(s.samplesFolder, "many_colours.vox"));
    ASSERT_TRUE(h.RunUntil([] { return kiln::GameController::instance && kiln::GameController::instance->voxfileLoaded; }, 30));
    h.RunFor(3);
    engine::GameObject* viewport = engine::UiTesting::Find("Canvas/InGame/PaletteBar/Viewport");
    ASSERT_NE(viewport, nullptr);
    auto* list = viewport->GetComponent<engine::ScrollRect>();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->contentBounds().width, list->viewRect().width) << "the sample's colours do not fit the bar at once";
    const float before = list->horizontalNormalizedPosition();
    const float size = kiln::GameController::instance->mainCamera.get()->orthographicSize;

    // The wheel as the platform hands it on, at the pointer's place (over the bar); one step
    // towards the player: on along the bar. (Without a window SDL knows no pointer position.)
    const engine::Vector2 over = viewport->GetComponent<engine::RectTransform>()->screenCenter();
    ASSERT_TRUE(sdl.onWheel);
    EXPECT_TRUE(sdl.onWheel(-1, over));
    h.RunFor(0.5);
    EXPECT_GT(list->horizontalNormalizedPosition(), before + 0.01f) << "the colours moved along";
    EXPECT_FLOAT_EQ(kiln::GameController::instance->mainCamera.get()->orthographicSize, size) << "no zoom";
}

}  // namespace
