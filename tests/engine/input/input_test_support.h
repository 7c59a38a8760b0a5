/*
 * Lets gesture tests script fingers frame by frame and then ask what the recognisers reported. Add
 * attaches a recogniser to the root object and hooks its callback to append to a shared event log,
 * which the query methods filter by name. The finger helpers queue a touch and tick the runtime,
 * so a recogniser has seen the touch when they return. SetUp creates the root and must run before
 * Add.
 */
#pragma once
// A world with a manual clock, a recorder of gesture events, and a finger-stream helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/gestures.h"

namespace input_test {

using namespace engine;

struct Event {
    std::string name;
    Gesture g;
};

class InputWorld : public ::testing::Test {
public:
    ManualClock clock;
    // Declared after clock because it takes the clock's address: members are built in order and
    // destroyed in reverse, so the clock outlives the runtime.
    Runtime rt{&clock};
    float dt = 1.0f / 60.0f;
    GameObject* root = nullptr;
    std::vector<Event> events;

    void SetUp() override {
        Screen::SetDpi(160);
        root = GameObject::Create("Gestures");
    }

    void Frame() { rt.Tick(dt); }
    void Frames(int n) { for (int i = 0; i < n; ++i) Frame(); }
    // Frames until `seconds` have passed.
    void Hold(float seconds) { for (int i = int(seconds / dt + 0.5f); i > 0; --i) Frame(); }

    template <typename T, typename... Args>
    T* Add(const std::string& name, Args&&... args) {
        T* r = root->AddComponent<T>(std::forward<Args>(args)...);
        r->eventMessageName = name;
        // The callback keeps its own copy of the name. A test that assigns onGesture again
        // replaces this recording and has to push events itself.
        r->onGesture = [this, name](const Gesture& g) { events.push_back({name, g}); };
        return r;
    }

    std::vector<GestureState> States(const std::string& name) const {
        std::vector<GestureState> out;
        for (const auto& e : events)
            if (e.name == name) out.push_back(e.g.state);
        return out;
    }
    // Names that reported a recognition (Started or Recognized), in order, each once.
    std::vector<std::string> Fired() const {
        std::vector<std::string> out;
        for (const auto& e : events)
            if ((e.g.state == GestureState::Started || e.g.state == GestureState::Recognized) &&
                std::find(out.begin(), out.end(), e.name) == out.end())
                out.push_back(e.name);
        return out;
    }
    Vector2 SumDelta(const std::string& name) const {
        Vector2 s;
        for (const auto& e : events)
            if (e.name == name && e.g.state != GestureState::Failed) s += e.g.delta;
        return s;
    }
    float SumGapDeltaCm(const std::string& name) const {
        float s = 0;
        for (const auto& e : events)
            if (e.name == name && e.g.state != GestureState::Failed) s += e.g.GapDeltaCm();
        return s;
    }
    // The pointer leads into the event log, so it holds only until another event is recorded or
    // the log is cleared. It is null when no event has that name.
    const Gesture* Last(const std::string& name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &it->g;
        return nullptr;
    }

    // One finger stream: each call queues events and runs frames.
    void Down(int id, Vector2 p) { Input::InjectTouch(id, TouchPhase::Began, p); Frame(); }
    void MoveTo(int id, Vector2 from, Vector2 to, float seconds) {
        // Rounds to the nearest frame with a minimum of one: 0.05 s at 60 frames per second gives
        // 3 steps, and 0 s still sends one move straight to the end point.
        int n = std::max(1, int(seconds / dt + 0.5f));
        for (int k = 1; k <= n; ++k) {
            Input::InjectTouch(id, TouchPhase::Moved, from + (to - from) * (float(k) / float(n)));
            Frame();
        }
    }
    void Up(int id, Vector2 p) { Input::InjectTouch(id, TouchPhase::Ended, p); Frame(); }
    float Px(float cm) const { return CmToPixels(cm); }
};

}  // namespace input_test
