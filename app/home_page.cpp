#include "app/home_page.h"

#include <cmath>

#include "app/desktop_host.h"
#include "app/samples.h"
#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/io/paths.h"
#include "engine/render/texture.h"
#include "engine/ui/shape_painter.h"
#include "engine/ui/ui.h"
#include "painting/ui_style.h"
#include "util/auto_deactive.h"

namespace kiln::app {

using namespace engine;

namespace {

const Color kBackground{0.93f, 0.95f, 0.99f, 1};
const Color kAccent{0.36f, 0.55f, 0.98f, 1};
const Color kInk{0.20f, 0.22f, 0.30f, 1};
const Color kMuted{0.45f, 0.48f, 0.56f, 1};

// A white rounded rectangle with a soft edge, sliced so panels of any size keep their corners.
std::shared_ptr<Sprite> RoundedSprite() {
    static std::shared_ptr<Sprite> sprite;
    if (sprite) return sprite;
    const int n = 64, r = 24;
    ShapePainter p(n);
    p.FillPixels(Color::white(), [](float x, float y) { return sdf::RoundBox(x, y, n / 2, n / 2, n / 2, n / 2, r); });
    sprite = p.Sprite({float(r), float(r), float(r), float(r)});
    return sprite;
}

RectTransform* Rect(GameObject* go) { return go->GetComponent<RectTransform>(); }

GameObject* Panel(const std::string& name, Transform* parent, Color color, bool rounded) {
    GameObject* go = CreateUiObject(name, parent);
    auto* img = go->AddComponent<UiImage>();
    img->color = color;
    if (rounded) {
        img->sprite = RoundedSprite();
        img->type = UiImage::Type::Sliced;
    }
    return go;
}

Text* Label(const std::string& name, Transform* parent, const std::string& text, int size, Color color, TextAnchor align,
            bool bold = false) {
    GameObject* go = CreateUiObject(name, parent);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->raycastTarget = false;
    return t;
}

void Stretch(RectTransform* rt, Vector2 min, Vector2 max, Vector2 offsetMin = {}, Vector2 offsetMax = {}) {
    rt->SetAnchors(min, max);
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
}

}  // namespace

HomePage::HomePage(DesktopHost& host, std::string samplesFolder) : host_(host), samples_(std::move(samplesFolder)) { Build(); }

void HomePage::Build() {
    root_ = CreateUiObject("DesktopHome");
    DontDestroyOnLoad(root_);
    auto* canvas = root_->AddComponent<Canvas>();
    canvas->sortingOrder = 1000;  // over every game canvas
    auto* scaler = root_->AddComponent<CanvasScaler>();
    scaler->referenceResolution = UiStyle::kDesignSize;
    scaler->matchWidthOrHeight = 0.5f;

    page_ = Panel("Page", &root_->transform(), kBackground, false);  // takes every pointer it covers
    Stretch(Rect(page_), {0, 0}, {1, 1});

    auto* title = Label("Title", &page_->transform(), "Kiln", 96, kInk, TextAnchor::MiddleLeft, true);
    Stretch(title->gameObject().GetComponent<RectTransform>(), {0, 1}, {1, 1}, {60, -220}, {-60, -60});
    coins_ = Label("Coins", &page_->transform(), "", 56, kAccent, TextAnchor::MiddleRight, true);
    Stretch(coins_->gameObject().GetComponent<RectTransform>(), {0, 1}, {1, 1}, {60, -220}, {-60, -60});

    // start over: the host tells the game the player chose to paint the model again
    GameObject* restart = Panel("StartOver", &page_->transform(), Color{1, 1, 1, 1}, true);
    Stretch(Rect(restart), {0, 1}, {1, 1}, {60, -360}, {-60, -240});
    auto* toggle = restart->AddComponent<Toggle>();
    GameObject* box = Panel("Box", &restart->transform(), Color{0.86f, 0.89f, 0.95f, 1}, true);
    Stretch(Rect(box), {0, 0}, {0, 1}, {24, 24}, {96, -24});
    box->GetComponent<UiImage>()->raycastTarget = false;
    GameObject* mark = Panel("Checkmark", &box->transform(), kAccent, true);
    Stretch(Rect(mark), {0, 0}, {1, 1}, {8, 8}, {-8, -8});
    mark->GetComponent<UiImage>()->raycastTarget = false;
    toggle->graphic = mark->GetComponent<UiImage>();
    toggle->SetIsOn(false);
    toggle->onValueChanged.AddListener([this](bool on) { restart_ = on; });
    auto* label = Label("Label", &restart->transform(), "Paint the model again", 40, kInk, TextAnchor::MiddleLeft);
    Stretch(label->gameObject().GetComponent<RectTransform>(), {0, 0}, {1, 1}, {130, 0}, {-20, 0});
    Stretch(Rect(restart), {0, 1}, {0.62f, 1}, {60, -360}, {-15, -240});
    // start over: a fresh first run
    GameObject* fresh = Panel("FreshStart", &page_->transform(), Color{1, 1, 1, 1}, true);
    Stretch(Rect(fresh), {0.62f, 1}, {1, 1}, {15, -360}, {-60, -240});
    auto* freshLabel = Label("Label", &fresh->transform(), "Start over", 40, kAccent, TextAnchor::MiddleCenter, true);
    Stretch(freshLabel->gameObject().GetComponent<RectTransform>(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    fresh->AddComponent<Button>()->onClick.AddListener([this] {
        if (onStartOver) onStartOver();
    });

    // the daily gifts and the prize wheel, opened by the host's messages
    const std::pair<const char*, const char*> entries[2] = {{"Attendance", "Daily gifts"}, {"Spin", "Spin the wheel"}};
    for (int i = 0; i < 2; ++i) {
        GameObject* entry = Panel(entries[i].first, &page_->transform(), Color{1, 1, 1, 1}, true);
        Stretch(Rect(entry), {i * 0.5f, 1}, {0.5f + i * 0.5f, 1}, {i == 0 ? 60.0f : 15.0f, -520}, {i == 0 ? -15.0f : -60.0f, -390});
        auto* text = Label("Label", &entry->transform(), entries[i].second, 44, kAccent, TextAnchor::MiddleCenter, true);
        Stretch(text->gameObject().GetComponent<RectTransform>(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        const std::string message = i == 0 ? "EntryAttendanceScene" : "EntrySpinScene";
        entry->AddComponent<Button>()->onClick.AddListener([message] { engine::SendMessage("KilnNativeMethod", message, ""); });
    }

    // the gallery: a vertical list of cards
    GameObject* view = CreateUiObject("Gallery", &page_->transform());
    Stretch(Rect(view), {0, 0}, {1, 1}, {40, 40}, {-40, -550});
    view->AddComponent<RectMask2D>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = CreateUiObject("Content", &view->transform());
    auto* contentRect = Rect(content);
    contentRect->SetAnchors({0, 1}, {1, 1});
    contentRect->SetPivot({0.5f, 1});
    scroll->viewport = Rect(view);
    scroll->content = contentRect;

    const auto& list = SampleList();
    const float cardHeight = 170, gap = 24;
    contentRect->SetSizeDelta({0, float(list.size()) * (cardHeight + gap)});
    contentRect->SetAnchoredPosition({0, 0});
    for (size_t i = 0; i < list.size(); ++i) {
        const SampleInfo& s = list[i];
        GameObject* card = Panel(s.name, &content->transform(), Color{1, 1, 1, 1}, true);
        auto* r = Rect(card);
        r->SetAnchors({0, 1}, {1, 1});
        r->SetPivot({0.5f, 1});
        r->SetSizeDelta({-20, cardHeight});
        r->SetAnchoredPosition({0, -float(i) * (cardHeight + gap)});
        auto* name = Label("Name", &card->transform(), s.name, 52, kInk, TextAnchor::UpperLeft, true);
        Stretch(name->gameObject().GetComponent<RectTransform>(), {0, 0}, {1, 1}, {40, 20}, {-40, -24});
        auto* what = Label("What", &card->transform(), s.what, 34, kMuted, TextAnchor::LowerLeft);
        Stretch(what->gameObject().GetComponent<RectTransform>(), {0, 0}, {1, 1}, {40, 22}, {-40, -24});
        auto* button = card->AddComponent<Button>();
        std::string path = Paths::Combine(samples_, s.file);
        button->onClick.AddListener([this, path] { host_.OpenModel(path, restart_); });
    }

    toast_ = Panel("Toast", &root_->transform(), Color{0.15f, 0.17f, 0.24f, 0.92f}, true);
    auto* tr = Rect(toast_);
    tr->SetAnchors({0.5f, 0}, {0.5f, 0});
    tr->SetSizeDelta({900, 130});
    tr->SetAnchoredPosition({0, 260});
    toast_->GetComponent<UiImage>()->raycastTarget = false;
    toastText_ = Label("Text", &toast_->transform(), "", 40, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter);
    Stretch(toastText_->gameObject().GetComponent<RectTransform>(), {0, 0}, {1, 1}, {30, 0}, {-30, 0});
    toast_->AddComponent<AutoDeactive>()->lifeTime = 2.0f;
    toast_->SetActive(false);
    Refresh();
}

void HomePage::SetVisible(bool visible) { page_->SetActive(visible); }

void HomePage::ShowToast(const std::string& text) {
    toastText_->text = text;
    toast_->SetActive(false);
    toast_->SetActive(true);
}

void HomePage::Refresh() {
    std::string text = std::to_string(host_.state().coins) + " coins";
    if (coins_->text != text) coins_->text = text;
}

}  // namespace kiln::app
