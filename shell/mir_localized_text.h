#pragma once
// Puts the localised text of its key into the label of its object when its scene starts.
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

    // Sets the text of the label on `object`; false when the object has no label. The
    // interface layer installs it (its text widget is the label).
    using LabelWriter = std::function<bool(engine::GameObject& object, const std::string& text)>;
    static void SetLabelWriter(LabelWriter writer);

    // When the manager exists and is ready and the object has a label: the label shows the
    // text of key. Otherwise the label keeps its own text.
    void Start() override;
};

}  // namespace kiln
