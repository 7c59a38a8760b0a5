#include <gtest/gtest.h>

#include "app/window_size.h"
#include "engine/io/file_util.h"
#include "engine/testing/harness.h"

namespace {

using kiln::app::FitWindow;
using kiln::app::WindowSize;

TEST(WindowSize, OpensPortraitWithinTheUsableAreaOrAtTheSizeTheWindowWasLeftAt) {
    struct Case {
        int usableW, usableH;
        std::optional<WindowSize> remembered;
        WindowSize expected;
    } cases[] = {
        {1920, 1040, std::nullopt, {537, 956}},       // a landscape desktop: 92 % of its height, 9:16
        {1280, 680, std::nullopt, {360, 625}},        // a short one: no narrower than the least width
        {1080, 1800, std::nullopt, {931, 1656}},      // a portrait screen
        {800, 1800, std::nullopt, {736, 1308}},       // a narrow one: the width decides
        {2560, 1400, WindowSize{800, 900}, {800, 900}},   // the player's size, kept
        {1280, 680, WindowSize{1600, 1200}, {1280, 680}}, // a size from a larger screen: clamped
        {1920, 1040, WindowSize{10, 10}, {537, 956}},     // a size too small to use: the fitted one
        {0, 0, std::nullopt, {540, 960}},                 // no display information
    };
    for (const Case& c : cases) {
        const WindowSize got = FitWindow(c.usableW, c.usableH, c.remembered);
        EXPECT_EQ(got, c.expected) << c.usableW << " x " << c.usableH << " -> " << got.width << " x " << got.height;
        if (!c.remembered && c.usableW > 0) {
            EXPECT_LE(got.width, c.usableW);
            EXPECT_LE(got.height, c.usableH);
        }
    }
}

TEST(WindowSize, TheSizeIsKeptInAFileAndADamagedFileIsNoSize) {
    engine::Harness h;
    const std::string file = h.PersistentPath("desktop_window.json");
    EXPECT_FALSE(kiln::app::LoadWindowSize(file));
    ASSERT_TRUE(kiln::app::SaveWindowSize(file, {700, 1100}));
    EXPECT_EQ(kiln::app::LoadWindowSize(file), (WindowSize{700, 1100}));
    ASSERT_TRUE(engine::WriteAllText(file, "{\"width\": \"wide\"}"));
    EXPECT_FALSE(kiln::app::LoadWindowSize(file));
    ASSERT_TRUE(engine::WriteAllText(file, "not json"));
    EXPECT_FALSE(kiln::app::LoadWindowSize(file));
}

}  // namespace
