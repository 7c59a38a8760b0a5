/*
 * Builds interface pieces in code, from single rectangles up to panels, buttons and dialog
 * canvases. The small helpers stack: a node is created under a parent, placed by anchors, then
 * given a picture or a label, and the larger pieces combine these steps. Creation order matters
 * throughout, since later siblings draw over earlier ones. Two animator controllers, for dialogs
 * and for counters, are built on first use and shared from then on.
 */
#include "painting/completion_ui_kit.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "painting/main_scene_art.h"
#include "painting/number_texture.h"
#include "shell/mir_localize_mgr.h"

namespace kiln::completion_ui {

using engine::Color;
using engine::RectTransform;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

namespace {
constexpr Color kEdge{0.86f, 0.87f, 0.90f, 1};
}

RectTransform* Ui(const std::string& name, Transform* parent) {
    return engine::CreateUiObject(name, parent)->GetComponent<RectTransform>();
}

// Size is relative to the anchors. With equal anchors it is the actual size; with anchors {0,0}
// and {1,1} it is added to the parent's size, so {0,0} fills the parent.
RectTransform* Place(RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 size) {
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

RectTransform* Centre(RectTransform* rt, Vector2 pos, Vector2 size) {
    return Place(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
}

// A null sprite gives a plain rectangle in the given colour, as Dim uses it. Sliced stretches only
// the middle of the sprite, so rounded corners keep their shape at any size.
UiImage* Picture(RectTransform* rt, std::shared_ptr<engine::Sprite> sprite, Color colour, bool sliced) {
    auto* image = rt->gameObject().AddComponent<UiImage>();
    image->sprite = std::move(sprite);
    image->color = colour;
    image->type = sliced ? UiImage::Type::Sliced : UiImage::Type::Simple;
    return image;
}

// Text may overflow both ways, so the rectangle serves for alignment and doesn't clip. Labels
// ignore taps, leaving them to the button underneath. The number font is used as it is; other text
// is set bold.
engine::Text* Label(RectTransform* rt, const std::string& text, int size, Color colour, engine::TextAnchor align, bool numbers) {
    auto* t = rt->gameObject().AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = colour;
    t->alignment = align;
    t->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    t->verticalOverflow = engine::VerticalWrapMode::Overflow;
    t->raycastTarget = false;
    if (numbers) t->font = NumberTexture::NumberFont();
    else t->fontStyle = engine::FontStyle::Bold;
    return t;
}

std::string Localized(std::string_view key, std::string_view fallback) {
    std::string text = MirLocalizeMgr::Localized(key);
    // An empty lookup result counts as missing, so the caller's fallback text is shown instead of
    // a blank.
    return text.empty() ? std::string(fallback) : text;
}

// Adds two children, a soft shadow and a thin border, and must be called before the face is
// created so that both lie behind it.
void Shadow(Transform* parent, Vector2 size, int radius, Vector2 offset) {
    const int blur = 22;
    // The blur needs room on each side: an 840 by 700 panel gets an 884 by 744 shadow. Only the
    // shadow takes the offset.
    RectTransform* rt = Centre(Ui("Shadow", parent), offset, {size.x + 2.0f * blur, size.y + 2.0f * blur});
    Picture(rt, engine::UiSprites::Shadow(radius, blur, 0.28f), Color::white(), true)->raycastTarget = false;
    // Two units wider on each side, with a radius larger by the same two, so the border keeps an
    // even width around the corners.
    RectTransform* edge = Centre(Ui("Edge", parent), {0, 0}, {size.x + 4.0f, size.y + 4.0f});
    Picture(edge, engine::UiSprites::RoundedRect(radius + 2), kEdge, true)->raycastTarget = false;
}

// Returns the root, not the face. Children added to it later come after Face and so draw on top of
// it.
RectTransform* Panel(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, int radius) {
    RectTransform* root = Centre(Ui(name, parent), pos, size);
    Shadow(&root->transform(), size, radius);
    RectTransform* face = Place(Ui("Face", &root->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Picture(face, engine::UiSprites::RoundedRect(radius), SceneColors::kPanel, true);
    return root;
}

engine::Button* PillButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size, const std::string& text,
                           std::shared_ptr<engine::Sprite> face, Color textColour) {
    RectTransform* rt = Centre(Ui(name, parent), pos, size);
    // Half the height as radius makes the ends full half circles: a height of 140 gives 70, and
    // the label's font size becomes int(50.4), or 50.
    const int radius = int(size.y * 0.5f);
    RectTransform* shadow = Centre(Ui("Shadow", &rt->transform()), {0, -8}, {size.x + 36, size.y + 36});
    Picture(shadow, engine::UiSprites::Shadow(radius, 18, 0.24f), Color::white(), true)->raycastTarget = false;
    // A custom face is tinted white to keep its own colours; the default shape takes the accent
    // colour.
    UiImage* bg = face ? Picture(rt, face, Color::white(), true)
                       : Picture(rt, engine::UiSprites::RoundedRect(radius), SceneColors::kAccent, true);
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = bg;
    Label(Place(Ui("Label", &rt->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 4}, {0, 0}), text, int(size.y * 0.36f),
          textColour);
    return button;
}

engine::Button* IconButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, float size,
                           std::shared_ptr<engine::Sprite> icon, const std::string& label, Color faceColour) {
    // The root carries no picture of its own; shadow, face and icon are children in drawing order,
    // and the button tints the face.
    RectTransform* rt = Place(Ui(name, parent), anchor, anchor, {0.5f, 0.5f}, pos, {size, size});
    Shadow(&rt->transform(), {size, size}, int(size * 0.5f), {0, -8});
    UiImage* face = Picture(Centre(Ui("Face", &rt->transform()), {0, 0}, {size, size}), engine::UiSprites::Circle(int(size)),
                            faceColour);
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = face;
    UiImage* img = Picture(Centre(Ui("Icon", &rt->transform()), {0, 0}, {size * 0.62f, size * 0.62f}), std::move(icon));
    img->raycastTarget = false;
    img->preserveAspect = true;
    if (!label.empty()) {
        // The caption hangs below the circle. For a size of 124 its centre is at -96 and its top
        // at -71, 9 units under the button's edge.
        engine::Text* t = Label(Centre(Ui("Label", &rt->transform()), {0, -size * 0.5f - 34}, {size + 120, 50}), label, 36,
                                SceneColors::kInk);
        t->raycastTarget = false;
    }
    return button;
}

engine::GameObject* DialogCanvas(const std::string& name, Transform* parent, int sortingOrder) {
    engine::GameObject* go = engine::CreateUiObject(name, parent);
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<engine::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Expand never makes the canvas smaller than 1080 by 1920 in either direction; a 1536 by 2048
    // screen scales by 1.067 and gives 1440 by 1920 units.
    scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    return go;
}

UiImage* Dim(Transform* parent, float alpha) {
    RectTransform* rt = Ui("Dim", parent);
    rt->StretchToParent();
    // Must follow StretchToParent, which sets the offsets itself. It leaves a strip of 236 units
    // at the top undimmed.
    rt->SetOffsetMax({0, -236});
    return Picture(rt, nullptr, {0.10f, 0.11f, 0.16f, alpha});
}

namespace {

// The empty path aims the curve at the object that carries the animator. Keys are pairs of time in
// seconds and scale.
std::shared_ptr<engine::AnimationClip> ScaleClip(const std::string& name, std::vector<engine::Keyframe> keys) {
    auto clip = std::make_shared<engine::AnimationClip>(name);
    clip->AddCurve("", engine::AnimatedProperty::Scale, std::move(keys), engine::AnimationClip::Interpolation::Smooth);
    return clip;
}

}  // namespace

std::shared_ptr<engine::AnimatorController> DialogAnimator() {
    // Built once and handed to every caller, so a change made through the returned pointer affects
    // all dialogs using it.
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Show", ScaleClip("Show", {{0, 0.6f}, {0.16f, 1.06f}, {0.26f, 0.98f}, {0.34f, 1}}));
        auto close = ScaleClip("Close", {{0, 1}, {0.08f, 1.04f}, {0.28f, 0.2f}});
        // The fade lasts the same 0.28 seconds as the shrinking, so the dialog is fully
        // transparent when the scale reaches 0.2.
        close->AddCurve("", engine::AnimatedProperty::Alpha, {{0, 1}, {0.28f, 0}});
        c->AddState("Close", close);
        c->AddParameter("Close", engine::AnimatorParameterType::Trigger);
        c->AddParameter("StarNum", engine::AnimatorParameterType::Int);
        // Starting from any state lets a dialog close while its Show animation is still running.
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
        // A trigger arriving in mid-swell restarts the animation, so rewards in quick succession
        // each give a visible kick.
        t.canTransitionToSelf = true;
        // Exit time is a fraction of the clip, so 1.0 returns to Idle after the full 0.28 seconds.
        c->AddTransition("ShakeScale", "Idle").AfterExitTime(1.0f);
        c->defaultState = "Idle";
        return c;
    }();
    return ctl;
}

// Adds to the listeners already there rather than replacing them. A null button is ignored, so
// optional buttons need no check by the caller.
void OnClick(engine::Button* button, std::function<void()> fn) {
    if (button) button->onClick.AddListener(std::move(fn));
}

}  // namespace kiln::completion_ui
