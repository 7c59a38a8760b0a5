#pragma once
// The engine service behind `Input`: it turns the queued touch events into this frame's touches
// at the start of every frame, then runs the gesture recognisers over them, before any Update.
//
// Event timing: within one frame a finger takes at most one step: it goes down (Began), or it
// moves (every move event queued since the last frame is merged into one Moved), or it lifts
// (Ended / Canceled). Events beyond that step wait for the next frame, so a tap whose down and
// up arrive between two frames still shows a Began frame and an Ended frame.
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "engine/input/mouse_touch_mapper.h"
#include "engine/input/touch.h"

namespace engine {

class GameObject;
class GestureRecognizer;
struct GestureFrame;

class InputSystem : public System {
public:
    InputSystem();
    ~InputSystem() override;
    int order() const override { return -1000; }  // before the interface's event handling
    void OnFrameBegin() override;

    // ---- touches ----
    void Inject(const TouchEvent& e) { queue_.push_back(e); }
    // Ends every finger that is down (focus lost, application paused).
    void CancelAll();
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;
    size_t queuedEvents() const { return queue_.size(); }

    // Says, for the point where a finger goes down, whether the interface owns it.
    void SetPointerFilter(std::function<bool(Vector2)> uiOwns) { pointerFilter_ = std::move(uiOwns); }
    // Default selection lookup for recognisers without their own: the object under a point.
    void SetSelectionRaycast(std::function<GameObject*(Vector2)> raycast) { selectionRaycast_ = std::move(raycast); }
    const std::function<GameObject*(Vector2)>& selectionRaycast() const { return selectionRaycast_; }

    MouseTouchMapper& mouse() { return *mouse_; }

    // ---- gestures ----
    // Master switch: while off, no recogniser sees touches; switching it off resets them all,
    // switching it on lets them start only with fingers that go down afterwards.
    void SetGesturesEnabled(bool enabled);
    bool gesturesEnabled() const { return gesturesEnabled_; }

    // Every recogniser that has woken and is not destroyed, enabled or not, in wake order.
    std::vector<GestureRecognizer*> recognizers() const;
    // The first such recogniser whose event message name is `messageName`.
    GestureRecognizer* FindRecognizer(std::string_view messageName) const;

private:
    friend class GestureRecognizer;
    void Register(GestureRecognizer* r);
    void Unregister(GestureRecognizer* r);
    // Is the finger held by an active recogniser that may not run alongside `asker`?
    bool ClaimedAgainst(const GestureRecognizer& asker, int fingerId) const;
    // `winner` recognised: recognisers still deciding over any of its fingers, and not allowed
    // to run alongside it, fail.
    void FailCompetitors(GestureRecognizer& winner, GestureFrame& frame);

    void UpdateTouches();
    void RunRecognizers();

    std::deque<TouchEvent> queue_;
    std::vector<Touch> touches_;
    std::function<bool(Vector2)> pointerFilter_;
    std::function<GameObject*(Vector2)> selectionRaycast_;
    std::unique_ptr<MouseTouchMapper> mouse_;
    std::vector<Ref<GestureRecognizer>> recognizers_;
    bool gesturesEnabled_ = true;
    uint64_t nextSerial_ = 1;
};

}  // namespace engine
