#pragma once
// A number label that counts up over time: it shows the start, then every frame moves the
// shown value towards the end at (end - start) / duration per second, writing the whole
// part. While the whole part stays the same the label swells with the fraction (scale =
// 1 + fraction × sensitivity) and snaps back when it changes. At the end it runs the callback.
#include <functional>

#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {
class Text;
}

namespace kiln {

class CountUpText : public engine::Component {
public:
    // The label counted (the Text on the same object when not set).
    engine::Text* label = nullptr;

    void CountUp(int startNum, int endNum, float duration, float sensitivity, std::function<void()> done = {});
    bool running() const { return running_; }
    void Update() override;

private:
    void Show(int whole);
    bool running_ = false;
    float value_ = 0, speed_ = 0, sensitivity_ = 0;
    int end_ = 0, shown_ = 0;
    engine::Vector3 baseScale_{1, 1, 1};
    std::function<void()> done_;
};

}  // namespace kiln
