// The daily gift as a player meets it: the calendar scene opened on given local dates, today's
// gift collected with the receive button, the items shown one by one, a tap back to the host.
#include <cmath>

#include "economy/prop_widgets.h"
#include "engine/io/image.h"
#include "painting/prop_intro_panel_template.h"
#include "shell/attendance_rules.h"
#include "shell/attendance_scene.h"
#include "shell/attendance_ui_controller.h"
#include "shell_scene_fixture.h"
#include "tools/tool_counts.h"

namespace kiln::testing {
namespace {

// Each test sets `now` and `balance` first, then goes through the same path: Visit loads the
// calendar, GlowingDay and Shown look at it, Collect presses the button and closes the display.
class Attendance : public ShellScene {
protected:
    void SetUp() override {
        ShellScene::SetUp();
        RegisterAttendanceScene();
        RegisterPropIntroPanelTemplate();  // the game's one tool intro panel
    }
    // The player opens the calendar.
    void Visit() {
        // A visit is a fresh load of the scene, so `now` has to hold the wanted date before this
        // call; a frame runs before the cells are looked at.
        h.LoadScene("Attendance");
        h.Step();
    }
    // Days count from zero here: Cell(0) lies under Day0, whose label reads as the first day.
    std::string Cell(int day) { return "Canvas/Calendar/Day" + std::to_string(day) + "/Cell"; }
    // The cell whose glow is on (today, uncollected), or -1.
    int GlowingDay() {
        // -2 marks more than one glowing cell, so a comparison with a single day fails. Glows on
        // days 0 and 3 give 0 and then -2, and a further one leaves -2.
        int found = -1;
        for (int d = 0; d < 7; ++d)
            if (Shown(Cell(d) + "/Glow")) found = found == -1 ? d : -2;
        return found;
    }
    // Presses receive; when it reached the button, waits for the items and taps the display.
    bool Collect() {
        // False means the button could not be pressed, which tests use as the sign that there is
        // nothing to collect. The expectations below do not change the result.
        if (!h.Click("Canvas/Receive")) return false;
        EXPECT_TRUE(Shown("Canvas/PrizeDisplay"));
        // The display ignores taps until its last item has appeared, and the seventh gift has more
        // items than the first. A tap made too early would leave the display open.
        h.RunFor(3.5);
        EXPECT_TRUE(h.Click("Canvas/PrizeDisplay"));
        return true;
    }
    // Visits on this date and collects; returns whether a gift was collected.
    bool VisitAndCollect(LocalDateTime when) {
        // The clock is set before the load, because the scene chooses today's cell by it.
        now = when;
        Visit();
        return Collect();
    }
};

TEST_F(Attendance, FirstEverVisitShowsDayOneUncollectedAndCollectsIt) {
    // Starting at 10 rather than 0 shows that the gift of 25 is added to the balance.
    balance = 10;
    Visit();
    EXPECT_EQ(h.host().Count("MainSceneLoaded"), 1u);
    EXPECT_EQ(GlowingDay(), 0);
    for (int d = 0; d < 7; ++d) EXPECT_FALSE(Shown(Cell(d) + "/Collected")) << d;
    EXPECT_EQ(TextAt(Cell(0) + "/Label"), "第一天");
    EXPECT_EQ(TextAt(Cell(6) + "/Label"), "第七天");
    EXPECT_TRUE(engine::UiTesting::IsReachable("Canvas/Receive"));
    EXPECT_FALSE(Shown("Canvas/Exit"));

    // The button is clicked directly instead of through Collect, so that the states between the
    // press and the closing tap can be checked.
    ASSERT_TRUE(h.Click("Canvas/Receive"));
    // The coins arrive with the press, before a single item is on the display.
    EXPECT_EQ(balance, 35);
    EXPECT_TRUE(Shown(Cell(0) + "/Collected"));
    EXPECT_EQ(GlowingDay(), -1);
    // The items appear one by one, and the display ignores taps until it is complete.
    EXPECT_EQ(engine::UiTesting::Find("Canvas/PrizeDisplay/Slot0")->transform().childCount(), 0);
    // The click lands on the display, hence true, yet the display stays open because Slot0 is
    // still empty.
    EXPECT_TRUE(h.Click("Canvas/PrizeDisplay"));
    EXPECT_TRUE(Shown("Canvas/PrizeDisplay"));
    h.RunFor(1.0);
    EXPECT_EQ(engine::UiTesting::Find("Canvas/PrizeDisplay/Slot0")->transform().childCount(), 1);
    h.RunFor(1.5);
    // The earlier, ignored tap must not have sent the player home.
    EXPECT_EQ(h.host().Count("StartHomePage"), 0u);
    EXPECT_TRUE(h.Click("Canvas/PrizeDisplay"));
    EXPECT_FALSE(Shown("Canvas/PrizeDisplay"));
    EXPECT_TRUE(Shown("Canvas/Exit"));
    EXPECT_EQ(h.host().Count("StartHomePage"), 1u);
    EXPECT_EQ(Events("attendance_receive_prize"), std::vector<std::string>{R"({"day_index":0})"});
    // The default of -1 keeps a missing key from passing for day index 0.
    EXPECT_EQ(Pref(CrossSceneDataManager::kLastAttendanceDayIndexKey, -1), 0);
    EXPECT_EQ(Pref(CrossSceneDataManager::kGameLastAttendanceDayKey), 10);
}

TEST_F(Attendance, EightDaysInARowGiveTheWholeCycleAndStartIt) {
    balance = 0;
    // The eight visits run from 28 December to 4 January; the fifth, i = 4, is the first in the
    // new year.
    LocalDateTime day = {2026, 12, 28, 9, 30, 0};  // across the end of the year
    std::vector<int> balances, bombs, buckets, hints;
    for (int i = 0; i < 8; ++i) {
        now = AddDays(day, i);
        Visit();
        EXPECT_EQ(GlowingDay(), i % 7) << "visit " << i;
        // On the eighth visit the marks of the finished cycle must be gone before the new first
        // gift is taken.
        if (i == 7)
            for (int d = 0; d < 7; ++d) EXPECT_FALSE(Shown(Cell(d) + "/Collected")) << "cleared after the seventh gift";
        ASSERT_TRUE(Collect()) << "visit " << i;
        balances.push_back(balance);
        bombs.push_back(ToolCounts::BombRestCount());
        buckets.push_back(ToolCounts::BucketRestCount());
        hints.push_back(ToolCounts::HintRestCount());
    }
    // Coins per gift are 25, 0, 0, 40, 0, 60 and 100, then 25 again. The second, third and fifth
    // gifts give no coins but two bombs, two buckets and two hints; the seventh adds three of each
    // tool to its coins.
    EXPECT_EQ(balances, (std::vector<int>{25, 25, 25, 65, 65, 125, 225, 250}));
    EXPECT_EQ(bombs, (std::vector<int>{0, 2, 2, 2, 2, 2, 5, 5}));
    EXPECT_EQ(buckets, (std::vector<int>{0, 0, 2, 2, 2, 2, 5, 5}));
    EXPECT_EQ(hints, (std::vector<int>{0, 0, 0, 0, 2, 2, 5, 5}));
    const auto events = Events("attendance_receive_prize");
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[6], R"({"day_index":6})");
    EXPECT_EQ(events[7], R"({"day_index":0})");
    EXPECT_EQ(h.host().Count("StartHomePage"), 8u);
    // Login days keep counting past seven, unlike the gift index, which wraps to 0.
    EXPECT_EQ(Pref(CrossSceneDataManager::kGameAccumulatedLoginDayKey), 8);
}

// What the clock says on each visit, and what the last visit finds.
struct ClockCase {
    const char* name;
    std::vector<LocalDateTime> collections;  // visits that collect, in order
    LocalDateTime lastVisit;
    // Zero-based. When nothing can be collected, this stays on the cell collected last.
    int expectedToday;
    bool expectedCollectable;
};

TEST_F(Attendance, TheDayRulesFollowTheLocalCalendarWhateverTheClockDoes) {
    const LocalDateTime d3{2026, 3, 3, 10, 0, 0};
    auto days = [](LocalDateTime first, int count) {
        std::vector<LocalDateTime> out;
        for (int i = 0; i < count; ++i) out.push_back(AddDays(first, i));
        return out;
    };
    // The gift index moves by one per collection, however many dates lie between. In the first
    // case indexes 0 to 3 are collected on 3 to 6 March, so 8 March offers 4. A new gift needs a
    // local date later than that of the last collection: after collecting on 3 March 2027, 4 March
    // 2026 offers nothing and 4 March 2027 offers index 2.
    const std::vector<ClockCase> cases = {
        {"collect day 3, back two days later", days(d3, 4), AddDays(d3, 5), 4, true},
        {"collect day 6, back the next day", days(d3, 7), AddDays(d3, 7), 0, true},
        {"a missed week does not reset the cycle", days(d3, 2), AddDays(d3, 9), 2, true},
        {"second visit on the same day", {d3}, {2026, 3, 3, 22, 0, 0}, 0, false},
        {"clock set back before the collection", days(d3, 3), AddDays(d3, -3), 2, false},
        {"a year forward, collect, then back", {d3, {2027, 3, 3, 10, 0, 0}}, AddDays(d3, 1), 1, false},
        {"a year forward and back, then past it", {d3, {2027, 3, 3, 10, 0, 0}}, {2027, 3, 4, 8, 0, 0}, 2, true},
        {"zone moves west across midnight", {{2026, 3, 3, 0, 30, 0}}, {2026, 3, 2, 23, 30, 0}, 0, false},
        {"zone moves east across midnight", {{2026, 3, 3, 23, 30, 0}}, {2026, 3, 4, 0, 30, 0}, 1, true},
        {"23:59:59 then 00:00:00", {{2026, 3, 3, 23, 59, 59}}, {2026, 3, 4, 0, 0, 0}, 1, true},
        {"00:00:00 then 23:59:59", {{2026, 3, 3, 0, 0, 0}}, {2026, 3, 3, 23, 59, 59}, 0, false},
        {"exactly one month later", {d3}, {2026, 4, 3, 10, 0, 0}, 1, true},
    };
    for (const ClockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This makes each case start a new cycle. `balance` is not set back, so the checks below
        // compare totals instead of fixed amounts.
        engine::PlayerPrefs::DeleteAll();
        for (const LocalDateTime& t : c.collections) ASSERT_TRUE(VisitAndCollect(t)) << t.ToString();
        // Coins and tools are summed because a gift can lack coins: index 1 gives only bombs.
        const int before = balance + ToolCounts::BombRestCount() + ToolCounts::BucketRestCount() + ToolCounts::HintRestCount();
        now = c.lastVisit;
        Visit();
        EXPECT_EQ(AttendanceUIController::Instance->currentDayIndex, c.expectedToday);
        EXPECT_EQ(GlowingDay(), c.expectedCollectable ? c.expectedToday : -1);
        // The exit is there from the start only when today's gift is not waiting.
        EXPECT_EQ(Shown("Canvas/Exit"), !c.expectedCollectable);
        EXPECT_EQ(Collect(), c.expectedCollectable);
        const int after = balance + ToolCounts::BombRestCount() + ToolCounts::BucketRestCount() + ToolCounts::HintRestCount();
        EXPECT_EQ(after > before, c.expectedCollectable);
    }
}

TEST_F(Attendance, LoginDaysCountCalendarDatesNotDaysOfTheMonth) {
    // The visits share one stored state, so their order matters. After the clock goes back to 4
    // February, returning to 5 February still gives 2, since that date was already counted.
    // Nothing is collected here; the visit alone counts.
    const std::vector<std::pair<LocalDateTime, int>> visits = {
        {{2026, 1, 5, 9, 0, 0}, 1},   {{2026, 1, 5, 20, 0, 0}, 1},  // the same day
        {{2026, 2, 5, 9, 0, 0}, 2},                                 // one month later: a new day
        {{2026, 2, 4, 9, 0, 0}, 2},                                 // the clock set back: nothing
        {{2026, 2, 5, 9, 0, 1}, 2},   {{2027, 2, 5, 9, 0, 0}, 3},   // one year later
    };
    for (const auto& [when, expected] : visits) {
        now = when;
        Visit();
        EXPECT_EQ(Pref(CrossSceneDataManager::kGameAccumulatedLoginDayKey), expected) << when.ToString();
    }
    // Six visits send three properties: one is sent only when the count goes up.
    EXPECT_EQ(UserProperties(), (std::vector<std::string>{R"({"accumulate_login_days":1})", R"({"accumulate_login_days":2})",
                                                          R"({"accumulate_login_days":3})"}));
}

TEST_F(Attendance, DamagedValuesNeverGiveASecondGiftOnTheSameDay) {
    const LocalDateTime morning{2026, 3, 3, 8, 0, 0}, evening{2026, 3, 3, 20, 0, 0};
    // One key is damaged per round. The state key is that of index 1, the gift collected that
    // morning.
    const std::vector<std::string> keys = {CrossSceneDataManager::AttendanceStateKey(1),
                                           std::string(CrossSceneDataManager::kLastAttendanceDayIndexKey),
                                           std::string(CrossSceneDataManager::kGameLastAttendanceYearKey),
                                           std::string(CrossSceneDataManager::kGameLastAttendanceDayKey)};
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        engine::PlayerPrefs::DeleteAll();
        // Collecting the day before puts this morning's gift at index 1, so a fall back to index 0
        // would show up as extra coins and a repeat of index 1 as extra bombs.
        ASSERT_TRUE(VisitAndCollect(AddDays(morning, -1)));
        ASSERT_TRUE(VisitAndCollect(morning));  // day index 1
        const int coins = balance, bombs = ToolCounts::BombRestCount();
        engine::PlayerPrefs::SetString(key, "garbage");
        engine::PlayerPrefs::Save();
        // Saving and reloading makes the evening visit read the damaged value from storage instead
        // of from memory.
        engine::PlayerPrefs::ReloadForTests();
        now = evening;
        Visit();
        EXPECT_FALSE(Collect());
        EXPECT_EQ(balance, coins);
        EXPECT_EQ(ToolCounts::BombRestCount(), bombs);
        // The next calendar day gives a gift again.
        EXPECT_TRUE(VisitAndCollect(AddDays(morning, 1)));
    }
}

TEST_F(Attendance, CoinGiftsStopAtTheCap) {
    balance = 9990;
    // 9990 + 25 would be 10015; the gift still counts as collected, but the balance ends at 9999.
    ASSERT_TRUE(VisitAndCollect(now));
    EXPECT_EQ(balance, 9999);
}

TEST_F(Attendance, ATapOnAToolItemExplainsTheToolAndACoinItemDoesNothing) {
    Visit();
    ASSERT_TRUE(h.Click(Cell(0) + "/Items/Item0/Item"));
    EXPECT_EQ(engine::UiTesting::Find("DisplayCanvas")->transform().childCount(), 0);
    // This is tomorrow's cell, so a tool can be explained before its gift is due.
    ASSERT_TRUE(h.Click(Cell(1) + "/Items/Item0/Item"));
    ASSERT_TRUE(Shown("DisplayCanvas/PropIntroPanel"));
    EXPECT_EQ(TextAt("DisplayCanvas/PropIntroPanel/Content/Name"), "炸弹");
    ASSERT_TRUE(h.Click("DisplayCanvas/PropIntroPanel/Content/Close"));
    h.Step();
    EXPECT_EQ(engine::UiTesting::Find("DisplayCanvas/PropIntroPanel"), nullptr);
    EXPECT_EQ(balance, 0);  // nothing collected by looking
}

// The colour of the screen at a point of the design canvas relative to an object's centre.
engine::Color32 PixelNear(const engine::Image& shot, const std::string& path, engine::Vector2 offset) {
    auto centre = engine::UiTesting::ScreenCenter(path);
    // An object that is not found gives a default colour, not a failure of its own.
    if (!centre) return {};
    // The offset is added unscaled, so one design unit has to be one pixel of the shot.
    const int x = int(std::lround(centre->x + offset.x)), y = int(std::lround(centre->y + offset.y));
    // Screen and image count rows from opposite ends: in a shot 100 high, y = 0 is row 99.
    return shot.At(x, shot.height - 1 - y);
}

// Alpha is not compared. With the default tolerance a green of 179 matches 167 to 191.
bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST_F(Attendance, ScreenshotsShowTodaysGlowThenTheCollectedMark) {
    Visit();
    h.RunFor(0.2);
    const engine::Image before = h.Screenshot();
    // Stopping here keeps the pixel reads below away from an empty image.
    ASSERT_GT(before.width, 0) << "no frame could be drawn (the GPU context is part of the setup)";
    Screenshot("attendance_uncollected");
    const engine::Color32 accent{41, 179, 199, 255};
    const engine::Color32 white{255, 255, 255, 255};
    // The same offset is read on today's and tomorrow's cells, so only the glow can make the
    // difference.
    EXPECT_TRUE(Near(PixelNear(before, Cell(0), {-156, 0}), accent)) << "glow around today's cell";
    EXPECT_FALSE(Near(PixelNear(before, Cell(1), {-156, 0}), accent)) << "no glow on tomorrow's cell";
    EXPECT_TRUE(Near(PixelNear(before, Cell(0), {-120, -170}), white)) << "the cell's white face";

    // Collect also closes the prize display, which would otherwise still be open in the second
    // shot.
    ASSERT_TRUE(Collect());
    h.RunFor(0.2);
    const engine::Image after = h.Screenshot();
    Screenshot("attendance_collected");
    const engine::Color32 done{77, 191, 115, 255};
    EXPECT_FALSE(Near(PixelNear(after, Cell(0), {-156, 0}), accent)) << "the glow is gone";
    EXPECT_TRUE(Near(PixelNear(after, Cell(0) + "/Collected/Tag", {-60, 0}), done)) << "the collected tag";
    EXPECT_FALSE(Near(PixelNear(after, Cell(1), {0, -140}), done)) << "tomorrow has no tag";
}

}  // namespace
}  // namespace kiln::testing
