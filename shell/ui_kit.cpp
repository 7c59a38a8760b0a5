/*
 * Builds interface objects out of a few small steps: a named rectangle is created under a parent,
 * laid out by anchors, pivot, position and size, and then given a picture, a label or a button
 * component. The compound builders chain these steps and return the one piece a caller goes on
 * with, such as the button or the panel's root. Children are drawn in the order they are added, so
 * shadow and edge come before the face that covers them. The animator controllers and the number
 * font are built on first use and then shared by all callers.
 */
#include "shell/ui_kit.h"

#include "economy/economy_art.h"
#include "engine/core/game_object.h"
#include "engine/ui/font.h"
#include "engine/ui/ui.h"
#include "shell/mir_localize_mgr.h"
#include "shell/mir_localized_text.h"

namespace kiln::ui_kit {

using engine::Color;
using engine::RectTransform;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

RectTransform* Ui(const std::string& name, Transform* parent) {
    return engine::CreateUiObject(name, parent)->GetComponent<RectTransform>();
}

// `size` is a size delta, so its meaning follows the anchors. With both anchors at one point it is
// the rectangle's own size; with anchors {0, 0} and {1, 1} it is added to the parent's size, so
// {0, 0} covers the parent exactly and {4, 4} stands out 2 on every side.
RectTransform* Place(RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

RectTransform* Fill(const std::string& name, Transform* parent) {
    RectTransform* rt = Ui(name, parent);
    rt->StretchToParent();
    return rt;
}

RectTransform* Centre(RectTransform* rt, Vector2 pos, Vector2 size) {
    return Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

UiImage* Picture(RectTransform* rt, std::shared_ptr<engine::Sprite> sprite, Color colour, bool sliced, bool raycast) {
    auto* image = rt->gameObject().AddComponent<UiImage>();
    image->sprite = std::move(sprite);
    image->color = colour;
    image->type = sliced ? UiImage::Type::Sliced : UiImage::Type::Simple;
    image->raycastTarget = raycast;
    return image;
}

// Text that outgrows the rectangle runs past its edges instead of wrapping or being cut, so a long
// translation stays whole but may overlap its neighbours.
engine::Text* Label(RectTransform* rt, const Caption& text, int size, Color colour, engine::TextAnchor align, bool numbers) {
    auto* t = rt->gameObject().AddComponent<engine::Text>();
    t->text = text.text;
    // Only a caption with a key gets the localising component; a plain text stays as it was given.
    if (!text.key.empty()) {
        auto* localized = rt->gameObject().AddComponent<MirLocalizedText>();
        localized->key = text.key;
        localized->fallback = text.fallback;
    }
    t->fontSize = size;
    t->color = colour;
    t->alignment = align;
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    t->verticalOverflow = engine::VerticalWrapMode::Overflow;
    t->raycastTarget = false;
    if (numbers) t->font = NumberFont();
    else t->fontStyle = engine::FontStyle::Bold;
    return t;
}

// An empty lookup counts as a missing key, so a key translated to an empty text shows the fallback
// too. Key and fallback travel along in the caption so that Label can hand them on.
Caption Localized(std::string_view key, std::string_view fallback) {
    std::string text = MirLocalizeMgr::Localized(key);
    return {text.empty() ? std::string(fallback) : std::move(text), std::string(key), std::string(fallback)};
}

std::shared_ptr<engine::Sprite> ShadowSprite(int radius, const ShadowStyle& style) {
    return engine::UiSprites::Shadow(radius, style.blur, style.alpha);
}

// The picture grows by the blur on each side to leave room for the fade: a 100 wide shape with
// blur 18 gets a 136 wide shadow. It takes no pointers, so this margin doesn't widen the clickable
// area.
void SoftShadow(Transform* parent, Vector2 size, int radius, const ShadowStyle& style, Vector2 pos) {
    const float grow = 2.0f * float(style.blur);
    Picture(Centre(Ui("Shadow", parent), pos + style.offset, {size.x + grow, size.y + grow}), ShadowSprite(radius, style),
            Color::white(), true, false);
}

// The edge is a filled shape, not an outline: it becomes a hairline only once the caller puts a
// face of `size` over it. It ignores the shadow's offset, so the rim is equally wide all round,
// and its radius grows by the same width to keep the corners parallel.
void Shadow(Transform* parent, Vector2 size, int radius, const ShadowStyle& style, Vector2 pos) {
    SoftShadow(parent, size, radius, style, pos);
    const float edge = UiStyle::kEdgeWidth;
    Picture(Centre(Ui("Edge", parent), pos, {size.x + 2 * edge, size.y + 2 * edge}),
            engine::UiSprites::RoundedRect(radius + int(edge)), UiStyle::kEdge, true, false);
}

void ShadowBehind(Transform* parent, int radius, const ShadowStyle& style) {
    const float grow = 2.0f * float(style.blur);
    auto* rt = Place(Ui("Shadow", parent), {0, 0}, {1, 1}, {0.5f, 0.5f}, style.offset, {grow, grow});
    Picture(rt, ShadowSprite(radius, style), Color::white(), true, false);
}

void EdgeBehind(Transform* parent, int radius) {
    const float edge = UiStyle::kEdgeWidth;
    auto* rt = Place(Ui("Edge", parent), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {2 * edge, 2 * edge});
    Picture(rt, engine::UiSprites::RoundedRect(radius + int(edge)), UiStyle::kEdge, true, false);
}

// The root carries no picture itself; the face is a child added after shadow and edge, so it
// covers them. Content belongs under the returned root, where it lands above the face.
RectTransform* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int radius) {
    RectTransform* root = Centre(Ui(name, parent), pos, size);
    Shadow(&root->transform(), size, radius);
    RectTransform* face = Place(Ui("Face", &root->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Picture(face, engine::UiSprites::RoundedRect(radius), SceneColors::kPanel, true);
    return root;
}

engine::Button* PillButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const Caption& text,
                           const PillLook& look) {
    RectTransform* rt = Centre(Ui(name, parent), pos, size);
    // Half the height as radius gives fully round ends: a button 120 high gets 60.
    const int radius = int(size.y * 0.5f);
    if (look.shadow) SoftShadow(&rt->transform(), size, radius, UiStyle::kPillShadow);
    // A given face picture is drawn in white, which leaves its own colours untouched; `faceColour`
    // then has no effect.
    UiImage* bg = look.face ? Picture(rt, look.face, Color::white(), true)
                            : Picture(rt, engine::UiSprites::RoundedRect(radius), look.faceColour, true);
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = bg;
    // For a button 120 high the default is 120 × 0.36 = 43.2, cut to 43.
    const int textSize = look.textSize > 0 ? look.textSize : int(size.y * UiStyle::kPillTextScale);
    Label(Place(Ui("Label", &rt->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, look.textLift}, {0, 0}), text, textSize,
          look.textColour);
    return button;
}

engine::Button* IconButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, float size,
                           std::shared_ptr<engine::Sprite> icon, const Caption& label, Color faceColour) {
    RectTransform* rt = Place(Ui(name, parent), anchor, anchor, {0.5f, 0.5f}, pos, {size, size});
    Shadow(&rt->transform(), {size, size}, int(size * 0.5f), UiStyle::kPanelShadow.WithOffset(UiStyle::kShadow.offset));
    UiImage* face = Picture(Centre(Ui("Face", &rt->transform()), {0, 0}, {size, size}), engine::UiSprites::Circle(int(size)),
                            faceColour);
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = face;
    UiImage* img = Picture(Centre(Ui("Icon", &rt->transform()), {0, 0}, {size * 0.62f, size * 0.62f}), std::move(icon));
    img->raycastTarget = false;
    img->preserveAspect = true;
    // The label hangs below the circle: at size 140 its centre is at -70 - 34 = -104 and its 50
    // high box starts 9 under the rim. It is 120 wider than the button, so captions need spacing
    // between neighbours.
    if (!label.text.empty()) {
        engine::Text* t = Label(Centre(Ui("Label", &rt->transform()), {0, -size * 0.5f - 34}, {size + 120, 50}), label,
                                UiStyle::kCaptionSize, SceneColors::kInk);
        t->raycastTarget = false;
    }
    return button;
}

engine::Button* CloseCross(Transform* parent, Vector2 pos) {
    RectTransform* rt = Centre(Ui("Close", parent), pos, {120, 120});
    UiImage* bg = Picture(rt, engine::UiSprites::Circle(120), {0.95f, 0.96f, 0.97f, 1});
    Picture(Centre(Ui("Icon", &rt->transform()), {0, 0}, {64, 64}), EconomyArt::Close())->raycastTarget = false;
    auto* b = rt->gameObject().AddComponent<engine::Button>();
    b->targetGraphic = bg;
    return b;
}

engine::GameObject* RootCanvas(const std::string& name, int sortingOrder, Transform* parent) {
    engine::GameObject* go = engine::CreateUiObject(name, parent);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = UiStyle::kDesignSize;
    // The whole design stays on screen whatever the window's shape.
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return go;
}

// Pulling the top edge down keeps the strip above it both undimmed and open to pointers, while the
// layer catches those that fall on the rest. `alpha` replaces the style's own.
UiImage* Dim(Transform* parent, float alpha) {
    RectTransform* rt = Ui("Dim", parent);
    rt->StretchToParent();
    rt->SetOffsetMax({0, -UiStyle::kDimTopGap});
    Color colour = UiStyle::kDim;
    colour.a = alpha;
    return Picture(rt, nullptr, colour);
}

namespace {

std::shared_ptr<engine::AnimationClip> ScaleClip(const std::string& name, std::vector<engine::Keyframe> keys) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->AddCurve("", engine::AnimatedProperty::Scale, std::move(keys), engine::AnimationClip::Interpolation::Smooth);
    return clip;
}

}  // namespace

// One controller serves every dialog, so a change made through the returned pointer reaches all of
// them.
std::shared_ptr<engine::AnimatorController> DialogAnimator() {
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Show", ScaleClip("Show", {{0, 0.6f}, {0.16f, 1.06f}, {0.26f, 0.98f}, {0.34f, 1}}));
        // Scale and alpha end together at 0.28 s, so the dialog has faded out by the time it is
        // down to a fifth of its size.
        auto close = ScaleClip("Close", {{0, 1}, {0.08f, 1.04f}, {0.28f, 0.2f}});
        close->AddCurve("", engine::AnimatedProperty::Alpha, {{0, 1}, {0.28f, 0}});
        c->AddState("Close", close);
        c->AddParameter("Close", engine::AnimatorParameterType::Trigger);
        c->AddParameter("StarNum", engine::AnimatorParameterType::Int);
        // Starting from any state lets a dialog close while its opening pop is still running. No
        // transition leads out of "Close", so a closed dialog doesn't pop up again by itself.
        c->AddAnyStateTransition("Close").When("Close");
        c->defaultState = "Show";
        return c;
    }();
    return ctl;
}

std::shared_ptr<engine::AnimatorController> ShakeScaleAnimator() {
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Idle", ScaleClip("Idle", {{0, 1}}));
        c->AddState("ShakeScale", ScaleClip("ShakeScale", {{0, 1}, {0.08f, 1.28f}, {0.18f, 0.92f}, {0.28f, 1}}));
        c->AddParameter("ShakeScale", engine::AnimatorParameterType::Trigger);
        auto& t = c->AddAnyStateTransition("ShakeScale").When("ShakeScale");
        // A trigger that arrives during the swell restarts it, so quick repeats each show.
        t.canTransitionToSelf = true;
        // Exit time 1 is the clip's full length, 0.28 s here; the swell ends at scale 1, where
        // "Idle" holds it, so the return makes no jump.
        c->AddTransition("ShakeScale", "Idle").AfterExitTime(1.0f);
        c->defaultState = "Idle";
        return c;
    }();
    return ctl;
}

// A null button is skipped and `fn` dropped. Otherwise the listener is added to those already
// there, and whatever `fn` captures must stay valid as long as the button can be clicked.
void OnClick(engine::Button* button, std::function<void()> fn) {
    if (button) button->onClick.AddListener(std::move(fn));
}

// The outcome of the first call is kept, the default font included, so the file isn't tried again
// later.
std::shared_ptr<engine::Font> NumberFont() {
    static std::shared_ptr<engine::Font> font = [] {
        auto f = engine::Font::LoadFirst({"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"});
        return f ? f : engine::Font::Default();
    }();
    return font;
}

}  // namespace kiln::ui_kit
