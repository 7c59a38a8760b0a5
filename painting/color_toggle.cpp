/*
 * Ties one palette entry to the child objects that draw it. Bind looks the parts up by path and
 * stores references to them, and the methods that colour, copy, animate or outline the entry go
 * through those references and test them for null first. An entry that lacks a part therefore
 * skips that step, and before Bind has filled the references the getters fall back to white and an
 * empty state name.
 */
#include "painting/color_toggle.h"

#include "engine/core/game_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_image.h"
#include "host/info.h"

namespace kiln {

namespace {
// Gives null both when no child has that path and when the child has no T, so one null check
// covers both cases.
template <typename T>
T* PartAt(engine::GameObject& go, const char* path) {
    engine::Transform* t = go.transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

void ColorToggle::Bind() {
    engine::GameObject& go = gameObject();
    toggle = go.GetComponent<engine::Toggle>();
    background = PartAt<engine::UiImage>(go, kBackground);
    checkmark = PartAt<engine::UiImage>(go, kCheckmark);
    complete = PartAt<engine::UiImage>(go, kComplete);
    engine::Transform* b = go.transform().Find(kBorder);
    border = b ? &b->gameObject() : nullptr;
    label = PartAt<engine::Text>(go, kLabel);
    animator = go.GetComponent<engine::Animator>();
}

int ColorToggle::colorIndex() const {
    std::optional<int32_t> v = ParseHostInt(gameObject().name().view());
    return v ? int(*v) : -1;
}

void ColorToggle::SetColor(const engine::Color& colour) {
    if (engine::UiImage* i = background.get()) i->color = colour;
    if (engine::UiImage* i = checkmark.get()) i->color = colour;
}

engine::Color ColorToggle::color() const {
    if (engine::UiImage* i = background.get()) return i->color;
    return engine::Color::white();
}

void ColorToggle::Copy(const ColorToggle& from, bool withLabel) {
    // A colour is copied only when both entries have the part. The completion mark, the border and
    // the animation state stay as they were.
    if (engine::UiImage* i = background.get(); i && from.background) i->color = from.background->color;
    if (engine::UiImage* i = checkmark.get(); i && from.checkmark) i->color = from.checkmark->color;
    if (engine::Text* t = label.get()) {
        // A source without a label empties this one even when withLabel is set; the emptied label
        // keeps its own colour.
        if (withLabel && from.label) {
            t->color = from.label->color;
            t->text = from.label->text;
        } else {
            t->text.clear();
        }
    }
}

void ColorToggle::Play(const std::string& state) {
    if (engine::Animator* a = animator.get()) a->Play(state, -1, 0.0f);
}

const std::string& ColorToggle::currentState() const {
    // The result is a reference, so the fallback string has to outlive the call.
    static const std::string none;
    engine::Animator* a = animator.get();
    return a ? a->currentStateName() : none;
}

void ColorToggle::SetBorderShown(bool shown) {
    if (engine::GameObject* b = border.get()) b->SetActive(shown);
}

}  // namespace kiln
