#pragma once
// A world for the shell's own scenes: a host holding the coin balance (getCoinCount answers
// what setCoinCount stored), a local clock the test sets, and the player's presses on the
// attendance calendar and the spin wheel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "economy/cross_scene_data_manager.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "shell/local_clock.h"

namespace kiln::testing {

class ShellScene : public ::testing::Test {
protected:
    engine::Harness h;
    int balance = 0;
    LocalDateTime now{2026, 3, 10, 12, 0, 0};

    void SetUp() override {
        h.host().AnswerWith("getCoinCount", [this](const engine::HostCall&) { return engine::HostValue(balance); });
        h.host().AnswerWith("setCoinCount", [this](const engine::HostCall& c) {
            balance = c.args[0].AsInt();
            return engine::HostValue();
        });
        LocalClock::SetSource([this] { return now; });
    }
    void TearDown() override { LocalClock::ResetSource(); }

    // The clock moved by whole days (month and year lengths kept exact through mktime).
    static LocalDateTime AddDays(LocalDateTime t, int days) {
        std::tm tm{};
        tm.tm_year = t.year - 1900;
        tm.tm_mon = t.month - 1;
        tm.tm_mday = t.day + days;
        tm.tm_hour = 12;
        tm.tm_isdst = -1;
        std::mktime(&tm);
        return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, t.hour, t.minute, t.second};
    }

    bool Shown(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        return go && go->activeInHierarchy();
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        engine::Text* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "";
    }
    int Pref(std::string_view key, int fallback = 0) { return engine::PlayerPrefs::GetInt(key, fallback); }
    std::vector<std::string> Events(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& c : h.host().Calls("setThinkTrackEvent"))
            if (c.args[0].AsString() == name) out.push_back(c.args[1].AsString());
        return out;
    }
    std::vector<std::string> UserProperties() {
        std::vector<std::string> out;
        for (const auto& c : h.host().Calls("setThinkUser")) out.push_back(c.args[0].AsString());
        return out;
    }
    // Saves the current frame under KILN_SCREENSHOT_DIR (else "screenshots"); "" when no frame
    // could be drawn.
    std::string Screenshot(const std::string& name) {
        const char* dir = std::getenv("KILN_SCREENSHOT_DIR");
        const std::string folder = dir ? dir : "screenshots";
        engine::CreateDirectory(folder);
        const std::string path = folder + "/" + name + ".png";
        return h.SaveScreenshot(path) ? path : "";
    }
};

}  // namespace kiln::testing
