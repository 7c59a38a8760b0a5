#pragma once
// The completion video's extra camera and its end card.
//
// The end card is made of scene objects on their own layer (kEndCardLayer), far away from the
// model, which only the assistant camera sees: a background panel that fills its view and the
// logo in the middle. The recording composites the main camera and then the assistant camera,
// so when the card is shown it covers the last moments of the video (and the screen, which the
// assistant camera draws to while it is active). The panel is opaque and wider and taller than
// any screen's view of it, and nothing on the card moves, so the recording draws the card once
// and repeats that picture while it shows.
//
//   VideoRecorder                      this component (the card's origin)
//     AssistantCamera                  orthographic camera, inactive until a recording starts
//     Canvas/BackgroundPanel           a quad in CaptureArt::kEndCardBackground
//     Canvas/EndImage                  a quad with CaptureArt::EndCardLogo
//
// The parts are found by name among the children when the component wakes.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace kiln {

class VideoRecorderController : public engine::Component {
public:
    static inline VideoRecorderController* Instance = nullptr;
    static constexpr int kEndCardLayer = 29;
    static constexpr int kEndCardLayerMask = 1 << kEndCardLayer;
    // Where the card and its camera sit, out of sight of the scene's cameras.
    static constexpr float kCardDistance = 10000.0f;

    engine::Ref<engine::Camera> assistantCamera;
    engine::Ref<engine::GameObject> backgroundPanel;
    engine::Ref<engine::GameObject> endImage;

    // Builds the object tree above (inactive camera, hidden card) with this component on it.
    static VideoRecorderController* Build(engine::Transform* parent = nullptr);

    void Awake() override;

    engine::Camera* GetAssistantCamera() const;
    // Shows or hides the end card (background panel and end image).
    void SetEndLogoState(bool state);
    bool endLogoShown() const;
};

}  // namespace kiln
