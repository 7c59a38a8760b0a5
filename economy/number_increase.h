#pragma once
// A label that counts a number over time (the tool badges, the reward dialogs' counts): on the
// object of a Text, started with (start, end, duration, sensitivity, callback), it shows start
// and then every frame moves the shown value towards end at (end - start) / duration per
// second, writing the whole part as text (counting down, the whole part rounded up: each
// number shows for the same time). While the whole part stays the same the label swells with
// the fraction (scale = original × (fraction × sensitivity + 1)); it snaps back to its original
// scale whenever the whole part changes. When the whole part equals end it stops and runs the
// callback.
#include <functional>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace kiln {

class NumberIncrease : public engine::Component {
public:
    void NumberIncreaseOverTime(int startNum, int endNum, float duration, float sensitivity,
                                std::function<void()> increaseEnd);

    void Update() override;

    bool running() const { return running_; }
    float value() const { return value_; }

private:
    void Show(int whole);

    bool running_ = false;
    float value_ = 0;
    float speed_ = 0;
    float sensitivity_ = 0;
    int end_ = 0;
    int shown_ = 0;
    engine::Vector3 originalScale_{1, 1, 1};
    std::function<void()> increaseEnd_;
};

}  // namespace kiln
