/*
 * Drives toggles and buttons through simulated pointer presses and through direct calls, then
 * compares their on and off states and the order in which listeners run. The fixture lays a row of
 * toggles on one bar that also carries their group, and keeps them in a list whose index is used
 * for pressing and for reading the states as a string. The group tests check that at most one
 * member is on, whether the change comes from a click, from code or from a toggle joining.
 */
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace ui_test {
namespace {

class ToggleTest : public UiWorld {
protected:
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;

    void MakeGroup(int n, bool allowSwitchOff) {
        auto* bar = Box("Bar", root(), {0, -700}, {1000, 200});
        group = bar->gameObject().AddComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (int i = 0; i < n; ++i) {
            // The centres are 200 apart and each toggle is 160 wide, leaving a gap of 40, so a
            // press at one centre cannot hit its neighbour. Three toggles sit at -300, -100 and
            // 100.
            auto* t = Widget<Toggle>(std::to_string(i), &bar->transform(), {-300.0f + 200.0f * float(i), 0}, {160, 160});
            t->SetGroup(group);
            toggles.push_back(t);
        }
    }
    // "101": which toggles are on.
    std::string States() const {
        std::string s;
        for (Toggle* t : toggles) s += t->isOn() ? '1' : '0';
        return s;
    }
    void Press(int i) {
        // Down and up use the same pointer id and the same point, which makes the pair a click.
        Vector2 c = toggles[size_t(i)]->GetComponent<RectTransform>()->screenCenter();
        EventSystem::current().PointerDown(1, c);
        EventSystem::current().PointerUp(1, c);
    }
};

struct GroupCase {
    const char* name;
    bool allowSwitchOff;
    // Steps: "c1" clicks toggle 1, "+2" / "-2" set toggle 2 on / off by code, "x" all off;
    // each followed by the expected states.
    std::vector<std::pair<std::string, std::string>> steps;
};

TEST_F(ToggleTest, GroupNeverHasTwoOn) {
    // Without switch-off, neither a second click nor code turns off the toggle that is on, but
    // SetAllTogglesOff still clears the group. After that, "-1" on a toggle already off changes
    // nothing.
    const GroupCase cases[] = {
        {"clicks without switch-off",
         false,
         {{"c0", "100"}, {"c1", "010"}, {"c1", "010"}, {"c2", "001"}, {"c0", "100"}}},
        {"code without switch-off",
         false,
         {{"+2", "001"}, {"-2", "001"}, {"+0", "100"}, {"+0", "100"}, {"x", "000"}, {"-1", "000"}, {"+1", "010"}}},
        {"with switch-off",
         true,
         {{"c0", "100"}, {"c0", "000"}, {"c1", "010"}, {"+0", "100"}, {"-0", "000"}, {"c2", "001"}, {"x", "000"}}},
    };
    for (const GroupCase& gc : cases) {
        SCOPED_TRACE(gc.name);
        // MakeGroup appends, and the list still points at the toggles destroyed with the previous
        // case, so it is emptied first.
        toggles.clear();
        MakeGroup(3, gc.allowSwitchOff);
        for (const auto& [step, want] : gc.steps) {
            // "c1" gives 1. "x" has no digit and gets 0, which its branch does not use.
            int i = step.size() > 1 ? step[1] - '0' : 0;
            switch (step[0]) {
                case 'c': Press(i); break;
                case '+': toggles[size_t(i)]->SetIsOn(true); break;
                case '-': toggles[size_t(i)]->SetIsOn(false); break;
                case 'x': group->SetAllTogglesOff(); break;
            }
            EXPECT_EQ(States(), want) << "after " << step;
            EXPECT_LE(group->ActiveToggles().size(), 1u);
        }
        // The next case builds its bar in the same place, so this one must be gone before anything
        // is pressed again.
        DestroyImmediate(&group->gameObject());
    }
}

TEST_F(ToggleTest, JoiningOnOrTurningOnWhileInactiveKeepsOneOn) {
    MakeGroup(2, false);
    toggles[0]->SetIsOn(true);
    // A toggle that is on joins: it wins, the other turns off.
    auto* extra = Widget<Toggle>("extra", root(), {0, 0}, {100, 100});
    extra->SetIsOn(true);
    // Joining comes after turning on, so it is the joining itself that has to settle which of the
    // two stays on.
    extra->SetGroup(group);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(extra->isOn());
    // An inactive member turned on still turns the others off.
    toggles[1]->gameObject().SetActive(false);
    toggles[1]->SetIsOn(true);
    EXPECT_FALSE(extra->isOn());
    EXPECT_EQ(group->GetFirstActiveToggle(), toggles[1]);
    // A destroyed member leaves the group.
    DestroyImmediate(&toggles[1]->gameObject());
    // Two toggles plus the extra one, less the destroyed one. The destroyed toggle was the one
    // that was on, and no other takes its place even though switch-off is not allowed.
    EXPECT_EQ(group->toggles().size(), 2u);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleTest, ListenersRunInOrderOffBeforeOn) {
    MakeGroup(2, false);
    std::vector<std::string> log;
    toggles[0]->onValueChanged.AddListener([&](bool on) { log.push_back(std::string("0:") + (on ? "on" : "off")); });
    // The counter is captured by value, since the listeners run after the loop has ended.
    for (int k = 1; k <= 3; ++k)
        toggles[1]->onValueChanged.AddListener(
            [&, k](bool on) { log.push_back("1." + std::to_string(k) + ":" + (on ? "on" : "off")); });
    toggles[0]->SetIsOn(true);
    // Drops the entry made by turning toggle 0 on, so the log holds just what the press causes.
    log.clear();
    Press(1);
    EXPECT_EQ(log, (std::vector<std::string>{"0:off", "1.1:on", "1.2:on", "1.3:on"}));
    log.clear();
    Press(1);  // already on, no switch-off: nothing changes, nobody is told
    EXPECT_TRUE(log.empty());
    toggles[0]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(toggles[1]->isOn()) << "silent changes still keep one on";
}

TEST_F(ToggleTest, ButtonListenersInOrderAndRemovalDuringInvoke) {
    auto* b = Widget<Button>("B", root(), {0, 0}, {200, 200});
    std::vector<int> order;
    // Declared before the first listener, which captures it by reference; the real id is stored
    // once the second listener has been added.
    UiEvent<>::ListenerId second = 0;
    b->onClick.AddListener([&] {
        order.push_back(1);
        b->onClick.RemoveListener(second);  // takes effect from the next click
    });
    second = b->onClick.AddListener([&] { order.push_back(2); });
    b->onClick.AddListener([&] { order.push_back(3); });
    Tap(b->GetComponent<RectTransform>()->screenCenter());
    Tap(b->GetComponent<RectTransform>()->screenCenter());
    // The removed listener still runs in the click that removes it. The second click removes the
    // same id again, with no effect on the others.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3}));
}

TEST_F(ToggleTest, NonInteractableIgnoresClicksButNotCode) {
    MakeGroup(2, true);
    toggles[0]->SetInteractable(false);
    Press(0);
    EXPECT_EQ(States(), "00");
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(States(), "10");
    // A canvas group above that is not interactable does the same.
    toggles[1]->transform().parent()->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    // The canvas group sits on the bar, the parent of both toggles, so toggle 1 is blocked without
    // its own setting being touched.
    Press(1);
    EXPECT_EQ(States(), "10");
    EXPECT_FALSE(toggles[1]->IsInteractable());
}

TEST_F(ToggleTest, CheckmarkShownOnlyWhenOn) {
    MakeGroup(1, true);
    auto* check = Box("Checkmark", &toggles[0]->transform(), {0, 0}, {80, 80})->gameObject().AddComponent<UiImage>();
    toggles[0]->graphic = check;
    // The graphic was assigned directly, so the effect is played once by hand to bring the
    // checkmark in line with the off state.
    toggles[0]->PlayEffect();
    EXPECT_EQ(check->drawColor().a, 0.0f);
    Press(0);
    // No frame runs between the press and this check, so the checkmark has to change at once.
    EXPECT_EQ(check->drawColor().a, 1.0f);
    Press(0);
    EXPECT_EQ(check->drawColor().a, 0.0f);
}

}  // namespace
}  // namespace ui_test
