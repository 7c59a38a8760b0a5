// A touch screen on the desktop: SDL's finger events reach the painting scene's gestures as
// fingers (a pinch zooms, two fingers pan), and the mouse events SDL makes out of fingers are
// not taken for a second pointer.
#include <SDL.h>

#include "../painting/scene_test_support.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace kiln::testing {
namespace {

class SdlFingers : public PaintingScene {
protected:
    engine::SdlPlatform sdl;

    // One SDL finger event at a screen point (origin bottom-left); SDL gives fractions of the
    // window from its top-left corner.
    void Finger(Uint32 type, SDL_FingerID finger, engine::Vector2 p) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = finger;
        e.tfinger.x = p.x / float(h.options().screenWidth);
        e.tfinger.y = 1.0f - p.y / float(h.options().screenHeight);
        e.tfinger.pressure = 1;
        EXPECT_TRUE(sdl.HandleEvent(e));
    }
    // Two fingers (SDL ids far apart, as devices give them) from a0/b0 to a1/b1 in `seconds`,
    // one motion event per finger and frame.
    void TwoFingers(engine::Vector2 a0, engine::Vector2 a1, engine::Vector2 b0, engine::Vector2 b1, float seconds) {
        const SDL_FingerID a = 7001, b = 7002;
        Finger(SDL_FINGERDOWN, a, a0);
        Finger(SDL_FINGERDOWN, b, b0);
        h.Step();
        const int frames = std::max(2, int(seconds * 60));
        for (int i = 1; i <= frames; ++i) {
            const float t = float(i) / float(frames);
            Finger(SDL_FINGERMOTION, a, a0 + (a1 - a0) * t);
            Finger(SDL_FINGERMOTION, b, b0 + (b1 - b0) * t);
            h.Step();
        }
        Finger(SDL_FINGERUP, a, a1);
        Finger(SDL_FINGERUP, b, b1);
        h.Step();
        EXPECT_EQ(sdl.fingersDown(), 0);
    }
    engine::Vector2 OnScreen(int x, int y) {
        engine::Camera* cam = gc().mainCamera.get();
        const engine::Vector3 p = cam->WorldToScreenPoint(Voxel(x, y, 0)->transform().position());
        return {p.x, p.y};
    }
    // The model's width on screen: from its left column to its right one.
    float ScreenWidth() { return (OnScreen(5, 1) - OnScreen(0, 1)).magnitude(); }
    engine::Vector2 Centre() { return {float(h.options().screenWidth) * 0.5f, float(h.options().screenHeight) * 0.5f}; }

    void OpenBanner() {
        ASSERT_TRUE(OpenAndWait(WriteModel("banner", FlatModel({"123456", "654321", "123456"}))));
        Settle(1.5);
    }
};

TEST_F(SdlFingers, TwoFingersSpreadingZoomInAndClosingZoomOut) {
    OpenBanner();
    const float before = ScreenWidth();
    ASSERT_GT(before, 10.0f);
    const engine::Vector2 c = Centre();
    TwoFingers(c + engine::Vector2{-150, 0}, c + engine::Vector2{-450, 0}, c + engine::Vector2{150, 0},
               c + engine::Vector2{450, 0}, 0.4f);
    Settle(1.0);
    const float zoomedIn = ScreenWidth();
    EXPECT_GT(zoomedIn, before * 1.2f) << "fingers apart: the model comes closer";

    // (The fingers start clear of the tool column at the right edge.)
    TwoFingers(c + engine::Vector2{-340, 0}, c + engine::Vector2{-60, 0}, c + engine::Vector2{340, 0},
               c + engine::Vector2{60, 0}, 0.4f);
    Settle(1.0);
    EXPECT_LT(ScreenWidth(), zoomedIn * 0.8f) << "fingers together: the model goes away";
}

TEST_F(SdlFingers, TwoFingersMovingTogetherPanTheModel) {
    OpenBanner();
    const engine::Vector2 before = OnScreen(0, 1);
    const float width = ScreenWidth();
    const engine::Vector2 c = Centre();
    const engine::Vector2 move{200, -100};
    TwoFingers(c + engine::Vector2{-100, 0}, c + engine::Vector2{-100, 0} + move, c + engine::Vector2{100, 0},
               c + engine::Vector2{100, 0} + move, 0.5f);
    Settle(0.5);
    const engine::Vector2 after = OnScreen(0, 1);
    EXPECT_NEAR(after.x - before.x, move.x, 20.0f);
    EXPECT_NEAR(after.y - before.y, move.y, 20.0f);
    EXPECT_NEAR(ScreenWidth(), width, width * 0.02f) << "a pan does not zoom";
}

TEST_F(SdlFingers, MouseEventsMadeFromFingersAreSkipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 100;
    sdl.HandleEvent(e);
    EXPECT_FALSE(engine::Input::mouse().oneFingerDown()) << "a finger's copy as a mouse button";
    e.button.which = 0;  // a real mouse
    sdl.HandleEvent(e);
    EXPECT_TRUE(engine::Input::mouse().oneFingerDown());
    e.type = SDL_MOUSEBUTTONUP;
    sdl.HandleEvent(e);
    EXPECT_FALSE(engine::Input::mouse().oneFingerDown());
    h.Step();
    h.Step();

    // A finger down and up is one tap-length touch on the input system, with a small id.
    Finger(SDL_FINGERDOWN, 123456789, Centre());
    h.Step();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(engine::Input::GetTouch(0).type, engine::TouchType::Direct);
    EXPECT_NEAR(engine::Input::GetTouch(0).position.x, Centre().x, 1.0f);
    Finger(SDL_FINGERUP, 123456789, Centre());
    h.Step();
    h.Step();
    EXPECT_EQ(engine::Input::touchCount(), 0);
}

// The window loses the focus while two fingers are down: they are lifted (no lift would come).
TEST_F(SdlFingers, LosingTheFocusLiftsTheFingersThatAreDown) {
    OpenBanner();
    const engine::Vector2 c = Centre();
    Finger(SDL_FINGERDOWN, 11, c + engine::Vector2{-100, 0});
    Finger(SDL_FINGERDOWN, 12, c + engine::Vector2{100, 0});
    h.Step();
    ASSERT_EQ(engine::Input::touchCount(), 2);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.HandleEvent(e);
    EXPECT_EQ(sdl.fingersDown(), 0);
    h.Step();
    for (int i = 0; i < engine::Input::touchCount(); ++i)
        EXPECT_EQ(engine::Input::GetTouch(i).phase, engine::TouchPhase::Canceled);
    h.Step();
    EXPECT_EQ(engine::Input::touchCount(), 0);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    sdl.HandleEvent(e);
    // a later finger starts again from the lowest id
    Finger(SDL_FINGERDOWN, 13, c);
    h.Step();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
    Finger(SDL_FINGERUP, 13, c);
    h.Step();
}

// The other events a desktop sends: focus as pause and resume, a dropped file, closing.
TEST(SdlPlatformEvents, FocusDropAndCloseReachTheProgram) {
    engine::Harness h;
    engine::SdlPlatform sdl;
    std::vector<std::string> dropped;
    sdl.onFileDropped = [&](const std::string& p) { dropped.push_back(p); };
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(sdl.HandleEvent(e));
    EXPECT_TRUE(engine::Application::isPaused());
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    EXPECT_TRUE(sdl.HandleEvent(e));
    EXPECT_FALSE(engine::Application::isPaused());

    char file[] = "/home/ann/castle.vox";
    e = {};
    e.type = SDL_DROPFILE;
    e.drop.file = file;
    EXPECT_TRUE(sdl.HandleEvent(e));
    EXPECT_EQ(dropped, std::vector<std::string>{"/home/ann/castle.vox"});

    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_FALSE(sdl.HandleEvent(e)) << "Escape closes when the program does not take it";
    sdl.onKey = [](engine::Key k) { return k == engine::Key::Escape; };
    EXPECT_TRUE(sdl.HandleEvent(e));
    e = {};
    e.type = SDL_QUIT;
    EXPECT_FALSE(sdl.HandleEvent(e));
}

// The clipboard through SDL (its video part on the dummy driver keeps the text in the process).
TEST(SdlPlatformServices, TheClipboardKeepsWhatWasCopied) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    engine::SdlPlatform sdl;
    EXPECT_TRUE(sdl.SetClipboardText("#kiln #voxel"));
    EXPECT_EQ(sdl.ClipboardText(), "#kiln #voxel");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace kiln::testing
