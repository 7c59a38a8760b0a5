#pragma once
// The first-visit hint of the island scene: a copy of the first candidate's list entry laid
// exactly over that entry, and a hand at the entry's right edge pointing at it. Choosing the
// copy chooses the candidate. While it shows it follows its entry, so a slide of the panel or a
// new screen size keeps it in place.
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class RectTransform;
class Toggle;
}  // namespace engine

namespace kiln {

struct ItemData;

class IslandTutorialHint : public engine::Component {
public:
    // The tutorial canvas is this object; the entry copy and the hand are children of it.
    engine::Ref<engine::RectTransform> tutorialCandidateModelToggle;
    engine::Ref<engine::RectTransform> tutorialHand;
    // The list's entries, searched in order for the one of the same model.
    engine::Ref<engine::RectTransform> listContent;
    // What a change of the copy's toggle does (the candidate's name, on); false keeps the hint.
    std::function<bool(const std::string&, bool)> onToggle;

    std::string modelName;

    // The canvas shows exactly while the tutorial is on; the copy and the hand start hidden.
    void TutorialCanvasInit(bool tutorialOn);
    // Sets the copy from the item and shows both over the list entry of that model; false (and
    // nothing shown) when the list has no such entry.
    bool ShowOver(const ItemData& item);
    // Hides the copy, the hand and the canvas.
    void Hide();
    bool Shown() const;
    // The list entry of the copy's model, or null.
    engine::RectTransform* TargetEntry() const;

    void LateUpdate() override;

private:
    void PlaceOver(engine::RectTransform& entry);
    bool listening_ = false;
};

}  // namespace kiln
