/*
 * Holds the current target and tutorial in two file-level pointers that own nothing and may be
 * null. The latest Register wins.
 */
#include "input/painting_gesture_target.h"

namespace kiln {

namespace {
PaintingGestureTarget* currentTarget = nullptr;
GestureTutorial* currentTutorial = nullptr;
}  // namespace

PaintingGestureTarget::~PaintingGestureTarget() { Unregister(this); }
PaintingGestureTarget* PaintingGestureTarget::Current() { return currentTarget; }
void PaintingGestureTarget::Register(PaintingGestureTarget* target) { currentTarget = target; }
void PaintingGestureTarget::Unregister(PaintingGestureTarget* target) {
    // Clears the pointer only if it is still this target: when B has replaced A, destroying A
    // leaves B registered.
    if (currentTarget == target) currentTarget = nullptr;
}

GestureTutorial::~GestureTutorial() { Unregister(this); }
GestureTutorial* GestureTutorial::Current() { return currentTutorial; }
void GestureTutorial::Register(GestureTutorial* tutorial) { currentTutorial = tutorial; }
void GestureTutorial::Unregister(GestureTutorial* tutorial) {
    if (currentTutorial == tutorial) currentTutorial = nullptr;
}

}  // namespace kiln
