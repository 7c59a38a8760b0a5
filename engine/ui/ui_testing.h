#pragma once
// For scene tests: find interface objects by path and press them the way a player does, with
// a finger down and up at the widget's centre through the input system and the event system.
//
//   UiTesting::Click("Canvas/TopBar/Back");                 // one frame down, one frame up
//   UiTesting::SetToggle("Canvas/BottomBar/Palette/Viewport/Content/3", true);
//
// Paths start at a root object's name ("Canvas/..."). Each press advances the world through
// `step` (by default the current runtime's Tick) one frame per touch event. A press lands on
// whatever the player would hit at that point; when that is not the widget (something covers
// it, or it is not interactable) the press still happens and the call says false, with a log
// line naming what was hit.
#include <functional>
#include <optional>
#include <string>

#include "engine/math/vector.h"

namespace engine {

class GameObject;

class UiTesting {
public:
    using Step = std::function<void(float seconds)>;

    static GameObject* Find(const std::string& path);
    // The screen point at the centre of the object's rectangle (none: no such active object).
    static std::optional<Vector2> ScreenCenter(const std::string& path);
    // The path of the topmost object the pointer would hit at a screen point ("" for none).
    static std::string PathAt(Vector2 screenPoint);
    // Would a press at the widget's centre reach it (the hit is the object or inside it, and a
    // button or toggle there is interactable)?
    static bool IsReachable(const std::string& path);

    // Down and up at the centre, one frame each. True when the press reached the widget.
    static bool Click(const std::string& path, const Step& step = {}, float frameSeconds = 1.0f / 60.0f);
    // Down and up at a screen point.
    static void ClickAt(Vector2 screenPoint, const Step& step = {}, float frameSeconds = 1.0f / 60.0f);
    // Clicks the toggle when it is not already `on`. True when it ends up `on`.
    static bool SetToggle(const std::string& path, bool on, const Step& step = {}, float frameSeconds = 1.0f / 60.0f);

    static std::string PathOf(const GameObject& go);

    // The finger the presses use.
    static int fingerId;
};

}  // namespace engine
