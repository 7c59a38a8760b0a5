#pragma once
// One finger on the screen as the game sees it during a frame, and the raw events the platform
// (or a test) feeds in. Positions are screen pixels with the origin at the bottom-left corner.
#include <cstdint>

#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

// Direct: a real finger, or the left mouse button. Simulated: a stand-in finger the desktop
// mouse mapping invents for a two-finger pan or a wheel pinch; interface widgets usually ignore
// these.
enum class TouchType : uint8_t { Direct, Simulated };

struct Touch {
    int fingerId = 0;
    uint64_t serial = 0;        // unique per touch: platforms reuse finger ids
    Vector2 position;
    Vector2 deltaPosition;      // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    TouchType type = TouchType::Direct;
    Vector2 startPosition;      // where the finger went down
    float startTime = 0;        // unscaled time of the frame it went down in
    // The pointer filter said the interface owns the point where this finger went down: the
    // scene's gesture recognisers never see this touch.
    bool ownedByUI = false;

    bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

struct TouchEvent {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    TouchType type = TouchType::Direct;
    // Where the pointer filter is asked about a new finger; the finger's own position when unset.
    bool hasFilterPoint = false;
    Vector2 filterPoint;
};

const char* ToString(TouchPhase phase);

// Screen distances in centimetres, through the screen's dots per inch (160 when unknown).
float PixelsToCm(float pixels);
float CmToPixels(float centimetres);
Vector2 PixelsToCm(Vector2 pixels);

}  // namespace engine
