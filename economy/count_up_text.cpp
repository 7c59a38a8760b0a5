/*
 * CountUp stores the run and shows its first number; Update then advances it each frame until the
 * end is reached or passed, and also counts downwards when the end is lower.
 */
#include "economy/count_up_text.h"

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

namespace kiln {

void CountUpText::CountUp(int startNum, int endNum, float duration, float sensitivity, std::function<void()> done) {
    if (!label) label = GetComponent<engine::Text>();
    // Taken only when idle: in mid-count the scale may be swollen, and a restart would keep that
    // as the base.
    if (!running_) baseScale_ = transform().localScale();
    value_ = float(startNum);
    end_ = endNum;
    speed_ = duration > 0 ? float(endNum - startNum) / duration : 0;
    sensitivity_ = sensitivity;
    done_ = std::move(done);
    shown_ = startNum;
    Show(startNum);
    running_ = true;
    if (startNum == endNum || speed_ == 0) {
        Show(endNum);
        running_ = false;
        // The callback is moved out and running_ cleared before the call, so it may start another
        // CountUp with its own callback.
        if (done_) std::exchange(done_, nullptr)();
    }
}

void CountUpText::Show(int whole) {
    shown_ = whole;
    if (label) label->text = std::to_string(whole);
}

void CountUpText::Update() {
    if (!running_) return;
    value_ += speed_ * engine::Time::deltaTime();
    const bool up = speed_ > 0;
    if ((up && value_ >= float(end_)) || (!up && value_ <= float(end_))) {
        value_ = float(end_);
        Show(end_);
        transform().SetLocalScale(baseScale_);
        running_ = false;
        if (done_) std::exchange(done_, nullptr)();
        return;
    }
    // Floor keeps the fraction in 0..1 for negative values too. At 12.25 with sensitivity 0.4 the
    // scale is 1.1 times the base.
    const int whole = int(std::floor(value_));
    if (whole != shown_) {
        Show(whole);
        transform().SetLocalScale(baseScale_);
    } else {
        const float fraction = value_ - std::floor(value_);
        transform().SetLocalScale(baseScale_ * (1.0f + fraction * sensitivity_));
    }
}

}  // namespace kiln
