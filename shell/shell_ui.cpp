/*
 * Builds interface objects in code. Canvas, Box and Fill create an object, Image, Rounded and
 * Label add a graphic to an existing rectangle, and Button combines them. A button comes back
 * without a click handler, which the caller adds.
 */
#include "shell/shell_ui.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"

namespace kiln::shell_ui {

engine::GameObject* Canvas(const std::string& name, int order) {
    engine::GameObject* go = engine::CreateUiObject(name);
    go->AddComponent<engine::Canvas>()->sortingOrder = order;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = kDesignSize;
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return go;
}

engine::RectTransform* Box(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size) {
    auto* rt = engine::CreateUiObject(name, parent)->GetComponent<engine::RectTransform>();
    // With anchors and pivot all at the centre, pos is the offset between the two centres: {0, 0}
    // puts the box in the middle of its parent.
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

engine::RectTransform* Fill(const std::string& name, engine::Transform* parent) {
    auto* rt = engine::CreateUiObject(name, parent)->GetComponent<engine::RectTransform>();
    rt->StretchToParent();
    return rt;
}

engine::UiImage* Image(engine::RectTransform* rt, std::shared_ptr<engine::Sprite> sprite, engine::Color colour, bool raycast) {
    auto* image = rt->gameObject().AddComponent<engine::UiImage>();
    image->sprite = std::move(sprite);
    image->color = colour;
    image->raycastTarget = raycast;
    return image;
}

engine::UiImage* Rounded(engine::RectTransform* rt, int radius, engine::Color colour, bool raycast) {
    engine::UiImage* image = Image(rt, engine::UiSprites::RoundedRect(radius), colour, raycast);
    // Slicing keeps the corners at their own size while the middle stretches to the rectangle.
    image->type = engine::UiImage::Type::Sliced;
    return image;
}

engine::Text* Label(engine::RectTransform* rt, const std::string& text, int size, engine::Color colour) {
    auto* t = rt->gameObject().AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = colour;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->fontStyle = engine::FontStyle::Bold;
    // Text longer than its rectangle runs past the edges instead of wrapping or being cut off.
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    t->verticalOverflow = engine::VerticalWrapMode::Overflow;
    // Keeps a label from taking the pointer hits meant for the button face beneath it.
    t->raycastTarget = false;
    return t;
}

engine::Button* Button(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                       const std::string& text, engine::Color face) {
    engine::RectTransform* rt = Box(name, parent, pos, size);
    // Half the height as radius gives semicircular ends: a height of 140 gives radius 70 and,
    // below, font size 58. The face has to accept raycasts because the label does not.
    engine::UiImage* bg = Rounded(rt, int(size.y * 0.5f), face, true);
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = bg;
    Label(Fill("Label", &rt->transform()), text, int(size.y * 0.42f), {1, 1, 1, 1});
    return button;
}

}  // namespace kiln::shell_ui
