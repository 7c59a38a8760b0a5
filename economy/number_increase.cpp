/*
 * Counts a Text's number towards an end value, one step per frame. NumberIncreaseOverTime sets the
 * state and Update advances it until the whole part reaches the end; a count with nothing to run
 * finishes inside the first call, callback included.
 */
#include "economy/number_increase.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace kiln {

void NumberIncrease::NumberIncreaseOverTime(int startNum, int endNum, float duration, float sensitivity,
                                            std::function<void()> increaseEnd) {
    // A restart in the middle of a count must not take the swollen scale as the original, so the
    // scale is read only while idle.
    if (!running_) originalScale_ = transform().localScale();
    transform().SetLocalScale(originalScale_);
    value_ = float(startNum);
    end_ = endNum;
    sensitivity_ = sensitivity;
    speed_ = duration > 0 ? float(endNum - startNum) / duration : 0.0f;
    increaseEnd_ = std::move(increaseEnd);
    Show(startNum);
    running_ = startNum != endNum && duration > 0;
    if (!running_) {
        value_ = float(endNum);
        Show(endNum);
        if (auto done = std::move(increaseEnd_)) done();
    }
}

void NumberIncrease::Show(int whole) {
    shown_ = whole;
    if (engine::Text* t = GetComponent<engine::Text>()) t->text = std::to_string(whole);
}

void NumberIncrease::Update() {
    if (!running_) return;
    // The clamp below makes even a very long frame land exactly on end_, which the stop test at
    // the bottom compares with.
    value_ += speed_ * engine::Time::deltaTime();
    // Never past the end.
    if ((speed_ > 0 && value_ > float(end_)) || (speed_ < 0 && value_ < float(end_))) value_ = float(end_);
    // The whole part on the side the count comes from, so a count down also takes the whole
    // duration (5 -> 2 shows 4 after a third of it, 2 at its end).
    const int whole = int(speed_ >= 0 ? std::floor(value_) : std::ceil(value_));
    if (whole != shown_) {
        Show(whole);
        transform().SetLocalScale(originalScale_);
    } else {
        // Counting up at 12.4 with sensitivity 0.25, the fraction 0.4 gives a scale of 1.1 times
        // the original.
        const float fraction = std::fabs(value_ - float(whole));
        transform().SetLocalScale(originalScale_ * (fraction * sensitivity_ + 1.0f));
    }
    if (whole == end_) {
        // Cleared before the callback, so that the callback can start a new count on this label.
        running_ = false;
        transform().SetLocalScale(originalScale_);
        if (auto done = std::move(increaseEnd_)) done();
    }
}

}  // namespace kiln
