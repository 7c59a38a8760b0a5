#pragma once
// Building blocks of the shell's own screens (attendance, spin wheel, tutorial dialogs): a
// design canvas, rectangles placed by centre, rounded panels, labels, round-cornered buttons.
// The shell sits below the painting scene, so these are its own small set.
#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Sprite;
class Text;
class Transform;
class UiImage;
}  // namespace engine

namespace kiln::shell_ui {

inline constexpr engine::Color kInk{0.20f, 0.22f, 0.28f, 1};
inline constexpr engine::Color kAccent{0.16f, 0.70f, 0.78f, 1};
inline constexpr engine::Color kPanel{1, 1, 1, 1};
inline constexpr engine::Color kDone{0.30f, 0.75f, 0.45f, 1};
inline constexpr engine::Vector2 kDesignSize{1080, 1920};

// A root canvas scaled from the 1080 x 1920 design to the screen, sorted by `order`.
engine::GameObject* Canvas(const std::string& name, int order);
// A child rectangle centred at `pos` (from the parent's centre) of `size`.
engine::RectTransform* Box(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size);
// A child rectangle covering its parent.
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent);
engine::UiImage* Image(engine::RectTransform* rt, std::shared_ptr<engine::Sprite> sprite, engine::Color colour,
                       bool raycast = false);
// A rounded face of `radius` (sliced), tinted.
engine::UiImage* Rounded(engine::RectTransform* rt, int radius, engine::Color colour, bool raycast = false);
engine::Text* Label(engine::RectTransform* rt, const std::string& text, int size, engine::Color colour = kInk);
// A rounded button with a centred label named "Label".
engine::Button* Button(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                       const std::string& text, engine::Color face = kAccent);

}  // namespace kiln::shell_ui
