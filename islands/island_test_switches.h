#pragma once
// The island scene's development switches, shown only when IslandController::testFlag is set
// at the scene start: "AddCoin" (50 coins onto the balance at once) and "FpsText" (the frames
// drawn per second, refreshed twice a second).
#include "engine/core/component.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace kiln {

class IslandUIController;

// Counts the frames of each half second of real time and shows their rate on the object's
// Text as "FPS <n>".
class IslandFrameRateText : public engine::Component {
public:
    static constexpr float kInterval = 0.5f;
    void Update() override;

private:
    int frames_ = 0;
    float elapsed_ = 0;
};

// Builds both widgets under `canvas`, hidden, and hands them to the interface root.
void BuildIslandTestSwitches(IslandUIController& ui, engine::Transform& canvas);

}  // namespace kiln
