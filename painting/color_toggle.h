#pragma once
// One entry of the palette bar: a toggle whose object is named after its colour index, with
// the children the painting controller uses by name:
//   "Background"                      image: the colour
//   "Background/Checkmark"            image: the colour, shown while the toggle is on
//   "Background/Checkmark/Complete"   image: the completion mark
//   "Background/Checkmark/Border"     object: the selection border
//   "Label"                           text: the colour's number
// and an animator with the states below. The next-colour hint is made of the same pieces
// without the toggle. The component finds its parts by those names when it wakes.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class Animator;
class GameObject;
class Text;
class Toggle;
class UiImage;
}  // namespace engine

namespace kiln {

class ColorToggle : public engine::Component {
public:
    static constexpr const char* kBackground = "Background";
    static constexpr const char* kCheckmark = "Background/Checkmark";
    static constexpr const char* kComplete = "Background/Checkmark/Complete";
    static constexpr const char* kBorder = "Background/Checkmark/Border";
    static constexpr const char* kLabel = "Label";

    static constexpr const char* kNumberUnSelectedState = "NumberUnSelectedState";
    static constexpr const char* kNumberSelectedState = "NumberSelectedState";
    static constexpr const char* kCompleteUnSelectedState = "CompleteUnSelectedState";
    static constexpr const char* kCompleteSelectedState = "CompleteSelectedState";
    static constexpr const char* kNumberConvertCompleteState = "NumberConvertCompleteState";

    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::UiImage> background;
    engine::Ref<engine::UiImage> checkmark;
    engine::Ref<engine::UiImage> complete;
    engine::Ref<engine::GameObject> border;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Animator> animator;

    void Awake() override { Bind(); }
    // Finds the parts by name (again).
    void Bind();

    // The colour index this toggle stands for (its object's name); -1 when the name is not one.
    int colorIndex() const;
    // "Background" and "Background/Checkmark".
    void SetColor(const engine::Color& colour);
    engine::Color color() const;
    // Takes the other toggle's colours; withLabel also its label's colour and text, else the
    // label is emptied.
    void Copy(const ColorToggle& from, bool withLabel);
    void Play(const std::string& state);
    const std::string& currentState() const;
    void SetBorderShown(bool shown);
};

}  // namespace kiln
