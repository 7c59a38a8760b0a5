#pragma once
// The painting scene's frame-rate rule: 30 frames per second at rest, 60 while a gesture that
// moves the camera or paints, a tool animation, drag painting or a camera animation runs.
//
// Each such activity raises the rate when it starts and lowers it when it ends, under a key
// (its component and a reason). The target is 60 while any key is held and 30 once none is, so
// one activity ending does not slow another that still runs. Keys of destroyed components are
// dropped at the next change.
#include <cstdint>

namespace engine {
class Object;
}

namespace kiln {

class FrameRateRule {
public:
    static constexpr int kRestFrameRate = 30;
    static constexpr int kActiveFrameRate = 60;

    enum Reason : int {
        kOrbitDrag = 1,
        kPan = 2,
        kPinch = 3,
        kDragPainting = 4,
        kCameraMove = 5,
        kTool = 6,
        kAutoSpin = 7,
    };

    static void Raise(const engine::Object* who, int reason);
    static void Lower(const engine::Object* who, int reason);
    static bool IsRaised(const engine::Object* who, int reason);
    // Any key held (by a live component).
    static bool raised();
    // Drops every key and sets the rest rate.
    static void Reset();
    // Sets the target frame rate from the keys held.
    static void Refresh();
};

}  // namespace kiln
