#pragma once
// Puts the localised text of its key into the label of its object (the object's engine::Text)
// when its scene starts.
#include <functional>
#include <string>

#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace kiln {

class MirLocalizedText : public engine::Component {
public:
    std::string key;
    // The label's text when the tables have no such key; empty (the default) writes the empty
    // text, as every lookup of an unknown key answers.
    std::string fallback;

    // Sets the text of the label on `object`; false when the object has no label. Unset, the
    // label is the object's engine::Text; a label of another kind installs its own.
    using LabelWriter = std::function<bool(engine::GameObject& object, const std::string& text)>;
    static void SetLabelWriter(LabelWriter writer);

    // When the manager exists and is ready and the object has a label: the label shows the
    // text of key. Otherwise the label keeps its own text.
    void Start() override;
};

}  // namespace kiln
