#pragma once
#include <string>

namespace engine {

class Application {
public:
    // Frames per second the loop aims at; -1 means as fast as possible.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool isPaused();
    // Tells every active component through OnApplicationPause.
    static void SetPaused(bool paused);
    static bool isFocused();
    static void Quit();
    static bool quitRequested();
    // Language of the device, as an English name of the language ("English", "ChineseSimplified", ...).
    static std::string systemLanguage();
    static void SetSystemLanguage(std::string language);
    static bool isHeadless();
    static void SetHeadless(bool headless);
};

class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
};

}  // namespace engine
