/*
 * Builds the home page as one canvas that outlives scene changes and keeps it in step with the
 * gallery store and the host's state. Build makes the fixed parts once, while the cards are thrown
 * away and made anew when the page is shown or the store's generation has moved on. Refresh drives
 * this: it compares the generation and two widths with the ones last used and redoes only what
 * differs. Making cards and placing them are separate steps, so a new window width moves the
 * existing cards without reloading their pictures. A click on a card hands its path to the host.
 */
#include "app/home_page.h"

#include "capture/thumbnail_file.h"

#include <algorithm>
#include <cmath>

#include "app/desktop_host.h"
#include "app/gallery_store.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_sprites.h"
#include "painting/main_scene_art.h"
#include "shell/ui_kit.h"
#include "shell/ui_style.h"
#include "util/auto_deactive.h"

namespace kiln::app {

using namespace engine;
using namespace ui_kit;

namespace {

const Color kBackground{0.93f, 0.95f, 0.99f, 1};
const Color kThumbGround{0.96f, 0.97f, 0.99f, 1};
const Color kTrack{0.88f, 0.90f, 0.94f, 1};

constexpr float kSide = 40;       // the page's margin at the sides
constexpr float kTopBar = 190;    // the title and the coin balance
// Holds 10 of space, the 120 high switch and 20 of space before the gallery starts.
constexpr float kEntryRow = 150;  // the start-over switch and the entries
constexpr float kGap = 30;        // between cards
constexpr float kCardMin = 420;   // a card is at least this wide
constexpr float kCardFoot = 160;  // under the thumbnail: the name and the painted share
constexpr float kStartOverWidth = 420;
constexpr float kEntryWidth = 250;
constexpr float kEntryHeight = 110;

// The thumbnail as the gallery shows it: grey (lighter, like unpainted voxels) until finished.
std::shared_ptr<Texture> ThumbTexture(const std::string& path, bool grey) {
    auto img = ThumbnailFile::Load(path);
    if (!img) return nullptr;
    if (grey)
        for (size_t i = 0; i + 3 < img->rgba.size(); i += 4) {
            const float l = 0.299f * img->rgba[i] + 0.587f * img->rgba[i + 1] + 0.114f * img->rgba[i + 2];
            // Lifts black to 70 and compresses the rest. White would come to 70 + 191.25 = 261.25,
            // so the cap is needed before the value goes into a byte. Alpha is left as it was.
            const uint8_t v = uint8_t(std::min(255.0f, 70.0f + l * 0.75f));
            img->rgba[i] = img->rgba[i + 1] = img->rgba[i + 2] = v;
        }
    return Texture2D::FromImage(std::move(*img));
}

// Offsets are measured from the anchors with y pointing up, so an inset is positive in offsetMin
// and negative in offsetMax: {8, 8} and {-8, -8} leave a border of 8 all round.
RectTransform* Stretch(RectTransform* rt, Vector2 min, Vector2 max, Vector2 offsetMin = {}, Vector2 offsetMax = {}) {
    rt->SetAnchors(min, max);
    rt->SetOffsetMin(offsetMin);
    rt->SetOffsetMax(offsetMax);
    return rt;
}

std::string PercentText(float share) {
    // Rounded down, so 0.996 reads 99% and a nearly finished model does not claim 100%.
    return std::to_string(int(std::floor(share * 100.0f))) + "%";
}

}  // namespace

// Both references are kept for the page's whole life, so the host and the store must outlive it.
// They must also be ready for use here, because Build ends with a Refresh that reads them.
HomePage::HomePage(DesktopHost& host, GalleryStore& gallery) : host_(host), gallery_(gallery) {
    onQuit = [] { Application::Quit(); };
    Build();
}

void HomePage::Build() {
    root_ = RootCanvas("DesktopHome", 1000);  // over every game canvas
    // The page has to survive the loading of other scenes, since its toast is also shown over
    // them.
    DontDestroyOnLoad(root_);
    Transform* root = &root_->transform();

    RectTransform* page = Stretch(Ui("Page", root), {0, 0}, {1, 1});
    page_ = &page->gameObject();
    Picture(page, nullptr, kBackground);  // takes every pointer it covers
    Transform* p = &page->transform();

    // The top bar: the title on the left, the coin balance on the right.
    RectTransform* bar = Stretch(Ui("TopBar", p), {0, 1}, {1, 1}, {kSide, -kTopBar}, {-kSide, 0});
    Label(Stretch(Ui("Title", &bar->transform()), {0, 0}, {0.5f, 1}), "Kiln", 88, SceneColors::kInk, TextAnchor::MiddleLeft);
    RectTransform* coins = Place(Ui("Coins", &bar->transform()), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {320, 110});
    Shadow(&coins->transform(), {320, 110}, 55, UiStyle::kShadow);
    Picture(Stretch(Ui("Face", &coins->transform()), {0, 0}, {1, 1}), UiSprites::RoundedRect(55), SceneColors::kPanel, true, false);
    Picture(Place(Ui("Icon", &coins->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {76, 76}), SceneArt::Coin(),
            Color::white(), false, false);
    coins_ = Label(Stretch(Ui("Label", &coins->transform()), {0, 0}, {1, 1}, {100, 0}, {-28, 0}), "", 56, SceneColors::kInk,
                   TextAnchor::MiddleRight, true);

    // The entry row: start over, then the entries to other scenes.
    RectTransform* restart = Place(Ui("StartOver", p), {0, 1}, {0, 1}, {0, 1}, {kSide, -kTopBar - 10}, {kStartOverWidth, 120});
    Shadow(&restart->transform(), {kStartOverWidth, 120}, 60, UiStyle::kShadow);
    Picture(Stretch(Ui("Face", &restart->transform()), {0, 0}, {1, 1}), UiSprites::RoundedRect(60), SceneColors::kPanel, true);
    auto* toggle = restart->gameObject().AddComponent<Toggle>();
    RectTransform* box = Place(Ui("Box", &restart->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {26, 0}, {72, 72});
    Picture(box, UiSprites::RoundedRect(20), kTrack, true, false);
    UiImage* mark = Picture(Stretch(Ui("Checkmark", &box->transform()), {0, 0}, {1, 1}, {8, 8}, {-8, -8}), SceneArt::CheckMark(),
                            SceneColors::kAccent, false, false);
    toggle->graphic = mark;
    toggle->SetIsOn(false);
    // Cards read restart_ when they are clicked, so flipping the switch affects cards already
    // built.
    toggle->onValueChanged.AddListener([this](bool on) { restart_ = on; });
    Label(Stretch(Ui("Label", &restart->transform()), {0, 0}, {1, 1}, {120, 0}, {-20, 0}), "Paint again", 44, SceneColors::kInk,
          TextAnchor::MiddleLeft);
    // Entries (AddEntry) line up right of the switch and wrap into rows under it.

    // The gallery: cards in rows, scrolled by drag and by the wheel.
    RectTransform* view = Stretch(Ui("Gallery", p), {0, 0}, {1, 1}, {kSide - 20, 0}, {-kSide + 20, -kTopBar - kEntryRow});
    view_ = view;
    view->gameObject().AddComponent<RectMask2D>();
    Picture(view, nullptr, Color{1, 1, 1, 0});  // catches drags between cards
    scroll_ = view->gameObject().AddComponent<ScrollRect>();
    scroll_->horizontal = false;
    content_ = Ui("Content", &view->transform());
    // Stretched across the view and hung from its top edge: the width follows the view, the height
    // is set by Layout, and a y position of 0 means scrolled to the top. Scroll relies on this.
    content_->SetAnchors({0, 1}, {1, 1});
    content_->SetPivot({0.5f, 1});
    content_->SetAnchoredPosition({0, 0});
    scroll_->viewport = view;
    scroll_->content = content_;

    // The toast sits over the upper middle of the screen: clear of the bars and buttons along
    // the bottom edge (the share panel's row) and of the top bar.
    RectTransform* toast = Place(Ui("Toast", root), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -420}, {900, 130});
    toast_ = &toast->gameObject();
    Picture(toast, UiSprites::RoundedRect(65), Color{0.15f, 0.17f, 0.24f, 0.92f}, true, false);
    toastText_ = Label(Stretch(Ui("Text", &toast->transform()), {0, 0}, {1, 1}, {30, 0}, {-30, 0}), "", 40, Color::white());
    toast_->AddComponent<AutoDeactive>()->lifeTime = 2.0f;
    toast_->SetActive(false);

    // The question before quitting.
    RectTransform* quit = Stretch(Ui("Quit", root), {0, 0}, {1, 1});
    quit_ = &quit->gameObject();
    Picture(quit, nullptr, UiStyle::kDim);
    RectTransform* panel = Panel("Panel", &quit->transform(), {0, 0}, {820, 460});
    Label(Place(Ui("Text", &panel->transform()), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {740, 140}), "Quit Kiln?", 64,
          SceneColors::kInk);
    Button* stay = PillButton("Stay", &panel->transform(), {-190, -110}, {330, 140}, "Stay",
                              {.faceColour = kTrack, .textColour = SceneColors::kInk});
    Button* leave = PillButton("Quit", &panel->transform(), {190, -110}, {330, 140}, "Quit");
    OnClick(stay, [this] { quit_->SetActive(false); });
    OnClick(leave, [this] {
        quit_->SetActive(false);
        // Looked up at the click, so a handler set after construction is the one that runs, and an
        // empty one does nothing. The question is closed first in case the handler does not end
        // the program.
        if (onQuit) onQuit();
    });
    quit_->SetActive(false);

    // Comes last because it uses the widgets made above. The built generation starts at -1, so
    // this first call makes the cards.
    Refresh();
}

// Makes one card from the store's and host's values of this moment; a later change shows only
// after a rebuild. Size and position are left to Layout, which counts from the top left corner set
// here.
GameObject* HomePage::BuildCard(const GalleryEntry& e) {
    RectTransform* card = Ui(e.name, &content_->transform());
    card->SetAnchors({0, 1}, {0, 1});
    card->SetPivot({0, 1});
    Transform* c = &card->transform();
    // Face first under everything; the shadow is laid out with the card (Layout).
    RectTransform* shadow = Stretch(Ui("Shadow", c), {0, 0}, {1, 1}, {-20, -30}, {20, 14});
    Picture(shadow, ShadowSprite(UiStyle::kCardRadius, UiStyle::kShadow), Color::white(), true, false);
    UiImage* face = Picture(Stretch(Ui("Face", c), {0, 0}, {1, 1}), UiSprites::RoundedRect(UiStyle::kCardRadius), SceneColors::kPanel, true);
    Button* button = card->gameObject().AddComponent<Button>();
    button->targetGraphic = face;
    // Copied for the click handler, because e refers to an element of a temporary list that is
    // gone once BuildCards has finished its loop.
    const std::string path = e.path;
    button->onClick.AddListener([this, path] { host_.OpenModel(path, restart_); });

    const float share = gallery_.Progress(e.name);
    // Either source is enough: a model the host lists as completed stays in colour and marked done
    // even if its recorded share is lower, as when it is being painted again.
    const bool done = host_.state().completed.count(e.name) > 0 || share >= 1.0f;

    // With these insets the area is a square of the card's width less 40, since Layout makes the
    // card kCardFoot - 20 taller than it is wide.
    RectTransform* thumb = Stretch(Ui("Thumb", c), {0, 0}, {1, 1}, {20, kCardFoot}, {-20, -20});
    Picture(thumb, UiSprites::RoundedRect(28), kThumbGround, true, false);
    const std::string file = gallery_.ThumbnailOf(e.name);
    // No path and a picture that fails to load both end in the initial below.
    if (auto texture = file.empty() ? nullptr : ThumbTexture(file, !done)) {
        RectTransform* pic = Stretch(Ui("Picture", &thumb->transform()), {0, 0}, {1, 1}, {10, 10}, {-10, -10});
        auto* raw = pic->gameObject().AddComponent<RawImage>();
        raw->texture = texture;
        raw->color = Color::white();
        raw->raycastTarget = false;
    } else {
        // No picture yet (a model added from a file): its initial, large.
        std::string initial = e.name.empty() ? "?" : std::string(1, char(std::toupper(static_cast<unsigned char>(e.name[0]))));
        Label(Stretch(Ui("Initial", &thumb->transform()), {0, 0}, {1, 1}), initial, 160, SceneColors::kMuted);
    }
    if (done) {
        RectTransform* mark = Place(Ui("Done", c), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-46, -46}, {84, 84});
        Picture(mark, UiSprites::Circle(84), SceneColors::kDone, false, false);
        Picture(Centre(Ui("Check", &mark->transform()), {0, 0}, {52, 52}), SceneArt::CheckMark(), Color::white(), false, false);
    }

    Label(Stretch(Ui("Name", c), {0, 0}, {1, 0}, {28, 70}, {-28, kCardFoot - 10}), e.name, 44, SceneColors::kInk, TextAnchor::MiddleLeft);
    // The painted share: a bar and its figure.
    RectTransform* track = Stretch(Ui("Bar", c), {0, 0}, {1, 0}, {28, 34}, {-150, 54});
    Picture(track, UiSprites::RoundedRect(10), kTrack, true, false);
    if (share > 0 || done) {
        // A small share still gets a visible piece of bar: 0.02 fills 6% of the track while the
        // figure says 2%. A share of 0 has no fill at all.
        RectTransform* fill = Stretch(Ui("Fill", &track->transform()), {0, 0}, {done ? 1.0f : std::max(0.06f, share), 1});
        Picture(fill, UiSprites::RoundedRect(10), done ? SceneColors::kDone : SceneColors::kAccent, true, false);
    }
    // The finished state wins over the number. A negative share means the model was not opened
    // yet, which differs from opened but unpainted, shown as 0%.
    const std::string figure = done ? "Done" : share < 0 ? "New" : PercentText(share);
    Label(Stretch(Ui("Share", c), {1, 0}, {1, 0}, {-140, 14}, {-24, 74}), figure, 38, done ? SceneColors::kDone : SceneColors::kMuted,
          TextAnchor::MiddleRight, true);
    return &card->gameObject();
}

void HomePage::BuildCards() {
    // Emptied first, because its pointers lead to objects that are about to be destroyed.
    cards_.clear();
    for (Transform* child : content_->transform().children()) {
        child->gameObject().SetActive(false);
        child->gameObject().SetName("");  // gone from lookups at once; destroyed at the frame's end
        Destroy(&child->gameObject());
    }
    // The order of cards_ is the order in the grid, so the card for adding a model must be pushed
    // after these.
    for (const GalleryEntry& e : gallery_.Entries()) cards_.push_back(BuildCard(e)->GetComponent<RectTransform>());

    // The last card: how a model is added from a file.
    RectTransform* add = Ui("AddModel", &content_->transform());
    add->SetAnchors({0, 1}, {0, 1});
    add->SetPivot({0, 1});
    Picture(Stretch(Ui("Face", &add->transform()), {0, 0}, {1, 1}), UiSprites::RoundedRect(UiStyle::kCardRadius), Color{1, 1, 1, 0.55f}, true, false);
    Label(Stretch(Ui("Plus", &add->transform()), {0, 0.45f}, {1, 1}), "+", 180, SceneColors::kMuted);
    Text* how = Label(Stretch(Ui("Text", &add->transform()), {0, 0}, {1, 0.45f}, {30, 30}, {-30, 0}),
                      "Drop a model (.vox) or a picture (.png) on the window to add it", 38, SceneColors::kMuted,
                      TextAnchor::UpperCenter);
    how->horizontalOverflow = HorizontalWrapMode::Wrap;
    cards_.push_back(add);
    builtGeneration_ = gallery_.generation();
    // No real width equals -1, so the next Refresh of the visible page is bound to call Layout.
    // Until then the new cards have no size or place.
    laidOutWidth_ = -1;
}

void HomePage::Layout() {
    const float width = content_->rect().width;
    laidOutWidth_ = width;
    const float inner = width - 40;  // 20 on each side for the shadows
    // n cards need n * kCardMin + (n - 1) * kGap, hence the extra gap on top. An inner width of
    // 1000 gives 1030 / 450, so 2 columns of 485; 1840 gives 4 columns of 437.5. On a narrow page
    // the minimum of two columns wins and cards get smaller than kCardMin.
    const int columns = std::max(2, int((inner + kGap) / (kCardMin + kGap)));
    const float cardWidth = (inner - kGap * float(columns - 1)) / float(columns);
    const float cardHeight = cardWidth + kCardFoot - 20;
    for (size_t i = 0; i < cards_.size(); ++i) {
        const int col = int(i) % columns, row = int(i) / columns;
        cards_[i]->SetSizeDelta({cardWidth, cardHeight});
        // y falls with each row. With 2 columns of 485 a card is 625 high, so the third card,
        // column 0 of row 1, sits at 20, -675.
        cards_[i]->SetAnchoredPosition({20 + float(col) * (cardWidth + kGap), -20 - float(row) * (cardHeight + kGap)});
    }
    // Rounds up so that a partly filled row counts: 5 cards in 2 columns make 3 rows.
    const int rows = (int(cards_.size()) + columns - 1) / columns;
    // Width 0 means no difference from the view, as the anchors stretch it. The height covers 20
    // above the first row and leaves 50 under the last.
    content_->SetSizeDelta({0, 40 + float(rows) * (cardHeight + kGap)});
}

void HomePage::SetVisible(bool visible) {
    page_->SetActive(visible);
    if (visible) {
        // Must come before the cards are built, so that they show the new share. The rebuild then
        // runs even if the generation did not move, because a new thumbnail or a completed model
        // in the host does not change it.
        gallery_.RecordOpenModel();
        BuildCards();  // the thumbnails and shares the painting just changed
    } else {
        // The question is a sibling of the page, so hiding the page alone would leave it standing
        // over the game.
        quit_->SetActive(false);
    }
}

bool HomePage::visible() const { return page_->activeSelf(); }

void HomePage::ShowToast(const std::string& text) {
    toastText_->text = text;
    // Switched off first so that the next line is a fresh activation even while an earlier toast
    // is still up.
    toast_->SetActive(false);
    toast_->SetActive(true);
}

void HomePage::Refresh() {
    std::string text = std::to_string(host_.state().coins);
    if (coins_->text != text) coins_->text = text;
    // The coin label is kept current even on a hidden page; everything else waits and is caught up
    // by the first call after it is shown.
    if (!page_->activeSelf()) return;
    // Has to precede the width check, since BuildCards resets laidOutWidth_ and so gets its cards
    // placed in this same call.
    if (builtGeneration_ != gallery_.generation()) BuildCards();
    if (content_->rect().width != laidOutWidth_) Layout();
    if (page_->GetComponent<RectTransform>()->rect().width != entriesWidth_) LayoutEntries();
}

void HomePage::Scroll(float steps) {
    if (!visible() || steps == 0) return;
    const float viewHeight = scroll_->viewRect().height;
    // Kept at 0 or more when all cards fit, which also gives the clamp below a valid range.
    const float travel = std::max(0.0f, content_->sizeDelta().y - viewHeight);
    Vector2 pos = content_->anchoredPosition();
    // Larger y is further down the list, so positive steps subtract. From y = 400, 3 steps would
    // reach -80 and stop at 0, the top.
    pos.y = std::clamp(pos.y - steps * kScrollStep, 0.0f, travel);
    scroll_->StopMovement();
    content_->SetAnchoredPosition(pos);
}

void HomePage::AddEntry(const std::string& name, const std::string& label, std::function<void()> open) {
    Button* b = PillButton(name, &page_->transform(), {0, 0}, {kEntryWidth, kEntryHeight}, label,
                           {.faceColour = SceneColors::kPanel, .textColour = SceneColors::kInk});
    auto* rt = b->GetComponent<RectTransform>();
    // LayoutEntries gives positions from the page's top left corner to the button's own, so both
    // anchors and pivot are moved there.
    rt->SetAnchors({0, 1}, {0, 1});
    rt->SetPivot({0, 1});
    // a long label shrinks to fit a narrow entry
    if (Transform* l = rt->transform().Find("Label"))
        if (Text* text = l->gameObject().GetComponent<Text>()) {
            text->resizeTextForBestFit = true;
            // The ordinary font size is the upper limit, so best fit can only shrink the label,
            // not enlarge a short one.
            text->resizeTextMaxSize = text->fontSize;
            text->resizeTextMinSize = 24;
            l->gameObject().GetComponent<RectTransform>()->SetSizeDelta({-24, 0});
        }
    entryButtons_.push_back(rt);
    OnClick(b, std::move(open));
    LayoutEntries();
}

void HomePage::LayoutEntries() {
    // Right of the switch while they fit, then in rows under it; the gallery starts below them.
    const float page = page_->GetComponent<RectTransform>()->rect().width;
    // Stored even when the width is unusable: the real width will differ from it, and that
    // difference brings Refresh back here.
    entriesWidth_ = page;
    if (!(page > 0 && page < 1e5f)) return;  // not laid out yet: Refresh comes back
    const float first = kSide + kStartOverWidth + kGap, end = page - kSide;
    float x = first, y = -kTopBar - 10;
    for (RectTransform* b : entryButtons_) {
        // With a page 1080 wide the entries start at 490 and 770. A third at 1050 would pass the
        // end at 1040, so it goes to x = 40, 170 lower. The half unit keeps rounding in the width
        // from wrapping a button that just fits.
        if (x + kEntryWidth > end + 0.5f && x > kSide) {
            x = kSide;
            y -= kEntryHeight + 2 * kGap;
        }
        // Centres the 110 high entry on the 120 high switch, which puts it 5 lower than the row's
        // top.
        b->SetAnchoredPosition({x, y - (120 - kEntryHeight) * 0.5f});
        x += kEntryWidth + kGap;
    }
    // 0 while all entries share the first row, 170 after one wrap. The gallery's top edge then
    // moves from -340 to -510; its width stays the same, so the cards need no new layout.
    const float rowsBelow = -kTopBar - 10 - y;  // the rows the entries added under the first
    view_->SetOffsetMax({-kSide + 20, -kTopBar - kEntryRow - rowsBelow});
}

void HomePage::OpenFile(const std::string& path) {
    // The result is ignored on purpose: a file already in the gallery is opened all the same. The
    // false below means the start-over switch does not apply to files opened this way.
    gallery_.Add(path);
    host_.OpenModel(path, false);
}

void HomePage::AskToQuit() {
    if (!visible()) return;
    // Toggles, so a repeated call takes the question back without quitting.
    quit_->SetActive(!quit_->activeSelf());
}

bool HomePage::askingToQuit() const { return quit_->activeSelf(); }

}  // namespace kiln::app
