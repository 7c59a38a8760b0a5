#pragma once
// Building blocks of the completion flow's interface (the share panel, the dialogs, the island
// buttons), in the look of the painting scene: white rounded panels with soft shadows, pill
// buttons in the accent colour, round icon buttons, bold labels and numbers in the rounded
// number face.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/text_generator.h"

namespace engine {
class Animator;
class AnimatorController;
class Button;
class GameObject;
class RectTransform;
class Sprite;
class Text;
class Transform;
class UiImage;
}  // namespace engine

namespace kiln::completion_ui {

engine::RectTransform* Ui(const std::string& name, engine::Transform* parent);
engine::RectTransform* Place(engine::RectTransform* rt, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size);
engine::RectTransform* Centre(engine::RectTransform* rt, engine::Vector2 pos, engine::Vector2 size);
engine::UiImage* Picture(engine::RectTransform* rt, std::shared_ptr<engine::Sprite> sprite,
                         engine::Color colour = engine::Color::white(), bool sliced = false);
engine::Text* Label(engine::RectTransform* rt, const std::string& text, int size, engine::Color colour,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool numbers = false);
// A localised text, or `fallback` when the tables have no such key.
std::string Localized(std::string_view key, std::string_view fallback);
// A soft shadow and a hairline edge under a rectangle of `size`, as children of `parent`.
void Shadow(engine::Transform* parent, engine::Vector2 size, int radius, engine::Vector2 offset = {0, -10});
// A white rounded panel with its shadow, centred at `pos` in `parent`.
engine::RectTransform* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                             engine::Vector2 size, int radius = 56);
// A pill button with a label (the accent colour unless `face` is given).
engine::Button* PillButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                           const std::string& text, std::shared_ptr<engine::Sprite> face = nullptr,
                           engine::Color textColour = engine::Color::white());
// A round white button with an icon and a label under it.
engine::Button* IconButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                           float size, std::shared_ptr<engine::Sprite> icon, const std::string& label,
                           engine::Color faceColour = engine::Color::white());
// A root canvas for a dialog over the painting screen (1080 x 1920 design, expand), drawn
// above the scene's own interface.
engine::GameObject* DialogCanvas(const std::string& name, engine::Transform* parent, int sortingOrder = 20);
// A dim layer over everything but the top bar (so the coin counter stays in sight).
engine::UiImage* Dim(engine::Transform* parent, float alpha = 0.38f);
// An animator with "Show" (a springy pop), "Close" (a quick shrink and fade, trigger "Close")
// and the integer parameter "StarNum".
std::shared_ptr<engine::AnimatorController> DialogAnimator();
// An animator whose trigger "ShakeScale" plays a short springy swell.
std::shared_ptr<engine::AnimatorController> ShakeScaleAnimator();
// The click listener of a button, through a weakly held target.
void OnClick(engine::Button* button, std::function<void()> fn);

}  // namespace kiln::completion_ui
