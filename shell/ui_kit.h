#pragma once
// The game's interface building blocks, in the look of the painting scene (the named values
// of shell/ui_style.h): white rounded panels with soft shadows and a hairline edge, pill
// buttons in the accent colour, round icon buttons, bold labels and numbers in the rounded
// number face, localised texts, root canvases on the design size, dialog animators. Every
// scene composes its interface from these.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/ui/text_generator.h"
#include "shell/ui_style.h"

namespace engine {
class Font;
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

namespace kiln::ui_kit {

engine::RectTransform* Ui(const std::string& name, engine::Transform* parent);
engine::RectTransform* Place(engine::RectTransform* rt, engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                             engine::Vector2 pivot, engine::Vector2 pos, engine::Vector2 size);
engine::RectTransform* Centre(engine::RectTransform* rt, engine::Vector2 pos, engine::Vector2 size);
// A child rectangle named `name` covering its parent.
engine::RectTransform* Fill(const std::string& name, engine::Transform* parent);
// An image on `rt`; `raycast` false lets pointers through to what lies under it.
engine::UiImage* Picture(engine::RectTransform* rt, std::shared_ptr<engine::Sprite> sprite,
                         engine::Color colour = engine::Color::white(), bool sliced = false, bool raycast = true);
// A label's text: a plain one, or a localised one that keeps its key (see Localized).
struct Caption {
    std::string text;
    std::string key;       // "" for a plain text
    std::string fallback;  // shown when the tables have no such key
    Caption(std::string plain) : text(std::move(plain)) {}
    Caption(const char* plain) : text(plain) {}
    Caption(std::string shown, std::string key, std::string fallback)
        : text(std::move(shown)), key(std::move(key)), fallback(std::move(fallback)) {}
    operator const std::string&() const { return text; }
};
// A label that lets pointers through: bold, or in the number font when `numbers`. A localised
// caption's label carries a MirLocalizedText with its key, so that it shows the current
// language's text when its scene starts.
engine::Text* Label(engine::RectTransform* rt, const Caption& text, int size, engine::Color colour,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool numbers = false);
// The localised text of `key`, or `fallback` when the tables have no such key.
Caption Localized(std::string_view key, std::string_view fallback);

// The sliced picture of a soft shadow under a shape with corners of `radius`.
std::shared_ptr<engine::Sprite> ShadowSprite(int radius, const ShadowStyle& style);
// A soft shadow under a rectangle of `size` centred at `pos`, without an edge.
void SoftShadow(engine::Transform* parent, engine::Vector2 size, int radius, const ShadowStyle& style,
                engine::Vector2 pos = {0, 0});
// A soft shadow and a hairline edge under a rectangle of `size` centred at `pos`, as children of
// `parent` (add them first, so they draw under what follows).
void Shadow(engine::Transform* parent, engine::Vector2 size, int radius, const ShadowStyle& style = UiStyle::kPanelShadow,
            engine::Vector2 pos = {0, 0});
// A soft shadow, and a hairline edge, behind the whole of `parent` (a panel or bar that sizes
// itself to its anchors), as its children.
void ShadowBehind(engine::Transform* parent, int radius, const ShadowStyle& style);
void EdgeBehind(engine::Transform* parent, int radius);
// A white rounded panel with its shadow, centred at `pos` in `parent`.
engine::RectTransform* Panel(const std::string& name, engine::Transform* parent, engine::Vector2 pos,
                             engine::Vector2 size, int radius = UiStyle::kPanelRadius);

// How a pill button looks: a sliced `face` picture, or a rounded face in `faceColour`; with a
// soft shadow or flat; its label in `textColour`, `textSize` high (0: a share of the button's
// height) and lifted by `textLift`.
struct PillLook {
    std::shared_ptr<engine::Sprite> face = nullptr;
    engine::Color faceColour = SceneColors::kAccent;
    engine::Color textColour = engine::Color::white();
    bool shadow = true;
    int textSize = 0;
    float textLift = 4;
};
engine::Button* PillButton(const std::string& name, engine::Transform* parent, engine::Vector2 pos, engine::Vector2 size,
                           const Caption& text, const PillLook& look = {});
// A round white button with an icon and a label under it.
engine::Button* IconButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor, engine::Vector2 pos,
                           float size, std::shared_ptr<engine::Sprite> icon, const Caption& label,
                           engine::Color faceColour = engine::Color::white());
// A dialog's round close button with its cross, 120 wide, centred at `pos` in `parent`.
engine::Button* CloseCross(engine::Transform* parent, engine::Vector2 pos);
// A root canvas on the design size (expanded to the window's shape), drawn in `sortingOrder`
// among the others.
engine::GameObject* RootCanvas(const std::string& name, int sortingOrder, engine::Transform* parent = nullptr);
// A dim layer over everything but the top bar (so the coin counter stays in sight).
engine::UiImage* Dim(engine::Transform* parent, float alpha = UiStyle::kDim.a);
// An animator with "Show" (a springy pop), "Close" (a quick shrink and fade, trigger "Close")
// and the integer parameter "StarNum".
std::shared_ptr<engine::AnimatorController> DialogAnimator();
// An animator whose trigger "ShakeScale" plays a short springy swell.
std::shared_ptr<engine::AnimatorController> ShakeScaleAnimator();
// The click listener of a button, through a weakly held target.
void OnClick(engine::Button* button, std::function<void()> fn);

// The bold face the numbers are set in (the palette's labels, the voxels' number texture);
// the default font when no bold face loads.
std::shared_ptr<engine::Font> NumberFont();

}  // namespace kiln::ui_kit
