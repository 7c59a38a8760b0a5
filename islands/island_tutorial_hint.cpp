/*
 * Lays a copy of one candidate's list entry, with a hand beside it, over the real entry of the
 * same name. ShowOver fills and activates both, and LateUpdate keeps them aligned by looking the
 * entry up again and calling PlaceOver. A change of the copy's toggle goes to onToggle, whose
 * answer decides whether Hide puts everything away. The entry is found by its object name, so
 * whoever builds the list must name each candidate's entry after its model.
 */
#include "islands/island_tutorial_hint.h"

#include <array>

#include "engine/core/game_object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "islands/placing_data.h"

namespace kiln {

// Even with the tutorial on, Shown() stays false until ShowOver activates the hand, so LateUpdate
// does nothing before that.
void IslandTutorialHint::TutorialCanvasInit(bool tutorialOn) {
    gameObject().SetActive(tutorialOn);
    if (engine::RectTransform* e = tutorialCandidateModelToggle.get()) e->gameObject().SetActive(false);
    if (engine::RectTransform* h = tutorialHand.get()) h->gameObject().SetActive(false);
}

// Inactive children are skipped, so an entry put away under the same name is not taken for the
// visible one.
engine::RectTransform* IslandTutorialHint::TargetEntry() const {
    engine::RectTransform* content = listContent.get();
    if (!content || modelName.empty()) return nullptr;
    for (engine::Transform* c : content->transform().children())
        if (c->gameObject().activeSelf() && c->gameObject().name() == modelName)
            return c->gameObject().GetComponent<engine::RectTransform>();
    return nullptr;
}

bool IslandTutorialHint::ShowOver(const ItemData& item) {
    engine::RectTransform* entry = tutorialCandidateModelToggle.get();
    engine::RectTransform* hand = tutorialHand.get();
    if (!entry || !hand) return false;
    modelName = item.itemName;
    engine::RectTransform* target = TargetEntry();
    if (!target) return false;
    auto* toggle = entry->gameObject().GetComponent<engine::Toggle>();
    // listening_ outlives Hide, so showing the hint again does not add a second listener that
    // would report each change twice.
    if (toggle && !listening_) {
        engine::Ref<IslandTutorialHint> self(this);
        toggle->onValueChanged.AddListener([self](bool on) {
            IslandTutorialHint* hint = self.get();
            if (!hint) return;
            // The name is copied because onToggle may change modelName. The reference is read
            // again afterwards, as the callback may also destroy this component.
            const std::string name = hint->modelName;
            if (hint->onToggle && !hint->onToggle(name, on)) return;
            if ((hint = self.get())) hint->Hide();
        });
        listening_ = true;
    }
    // Switched off silently, so that the reset does not reach onToggle and the next tap is a
    // change to on.
    if (toggle) toggle->SetIsOnWithoutNotify(false);
    if (engine::Transform* shot = entry->transform().Find("Thumbnail"))
        if (auto* raw = shot->gameObject().GetComponent<engine::RawImage>()) {
            raw->texture = item.itemIcon;
            raw->gameObject().SetActive(item.itemIcon != nullptr);
        }
    if (engine::Transform* placeholder = entry->transform().Find("Placeholder"))
        placeholder->gameObject().SetActive(item.itemIcon == nullptr);
    if (engine::Transform* label = entry->transform().Find("Name"))
        if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->text = item.itemName;
    gameObject().SetActive(true);
    entry->gameObject().SetActive(true);
    hand->gameObject().SetActive(true);
    PlaceOver(*target);
    return true;
}

// Called on every frame while the hint shows, so each value is compared first and written only
// when it differs.
void IslandTutorialHint::PlaceOver(engine::RectTransform& target) {
    engine::RectTransform* entry = tutorialCandidateModelToggle.get();
    engine::RectTransform* hand = tutorialHand.get();
    if (!entry || !hand) return;
    // The copy's pivot onto the entry's pivot, at the entry's size; the hand half the entry's
    // width to the right of its centre, on its right edge.
    if (entry->rect().size() != target.rect().size()) entry->SetSizeDelta(target.rect().size());
    if (entry->pivot() != target.pivot()) entry->SetPivot(target.pivot());
    if (entry->transform().position() != target.transform().position()) entry->transform().SetPosition(target.transform().position());
    const std::array<engine::Vector3, 4> c = target.GetWorldCorners();  // bottom-left, top-left, top-right, bottom-right
    // The midpoint of the two right corners: (300, 200) and (300, 100) give (300, 150).
    const engine::Vector3 edge = (c[2] + c[3]) * 0.5f;
    if (hand->transform().position() != edge) hand->transform().SetPosition(edge);
}

void IslandTutorialHint::Hide() {
    if (engine::RectTransform* e = tutorialCandidateModelToggle.get()) e->gameObject().SetActive(false);
    if (engine::RectTransform* h = tutorialHand.get()) h->gameObject().SetActive(false);
    gameObject().SetActive(false);
}

bool IslandTutorialHint::Shown() const {
    const engine::RectTransform* h = tutorialHand.get();
    return gameObject().activeInHierarchy() && h && h->gameObject().activeSelf();
}

void IslandTutorialHint::LateUpdate() {
    if (!Shown()) return;
    // With no matching entry at the moment, the copy and the hand stay where they were last
    // placed.
    if (engine::RectTransform* target = TargetEntry()) PlaceOver(*target);
}

}  // namespace kiln
