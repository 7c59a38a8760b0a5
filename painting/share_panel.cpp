/*
 * Builds the share panel's object tree in code and lays out the bottom bar's buttons again
 * whenever their component is enabled. BuildSharePanel puts everything under one root and returns
 * raw pointers to the parts; it attaches neither click handlers nor SharePanelButtons, so the
 * caller wires those up from the returned struct. SharePanelButtons works only from its entries,
 * which must therefore be filled before the enable that is meant to arrange them.
 */
#include "painting/share_panel.h"

#include "economy/economy_art.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui.h"
#include "painting/completion_art.h"
#include "shell/ui_kit.h"
#include "painting/main_scene_art.h"

namespace kiln {

using namespace ui_kit;
using engine::Color;
using engine::RectTransform;

void SharePanelButtons::OnEnable() {
    // Two passes are needed: a button's place depends on how many are shown, and that is known
    // only once each entry has been asked.
    std::vector<RectTransform*> shown;
    for (const Entry& e : entries)
        if (engine::GameObject* b = e.button.get()) {
            // The condition is asked again on each enable, so a button hidden once can come back
            // the next time.
            const bool on = !e.available || e.available();
            b->SetActive(on);
            if (on) shown.push_back(b->GetComponent<RectTransform>());
        }
    for (size_t i = 0; i < shown.size(); ++i) {
        // A button without a RectTransform cannot be moved, yet it still counts in the row and
        // leaves a gap at its place.
        if (!shown[i]) continue;
        // Centres the row on x = 0. At a spacing of 240, three buttons land on -240, 0 and 240,
        // and four on -360, -120, 120 and 360. The unsigned size() - 1 cannot wrap, because the
        // loop body never runs for an empty list.
        const float x = (float(i) - float(shown.size() - 1) * 0.5f) * spacing;
        // Only x is replaced; y keeps the height the button was built with.
        shown[i]->SetAnchoredPosition({x, shown[i]->anchoredPosition().y});
    }
}

SharePanelObjects BuildSharePanel(engine::Transform* canvas) {
    SharePanelObjects out;
    RectTransform* root = Ui("Share", canvas);
    root->StretchToParent();
    root->gameObject().AddComponent<engine::CanvasGroup>();
    out.root = &root->gameObject();
    engine::Transform* r = &root->transform();

    // Back to painting, where the painting screen's back button is.
    {
        RectTransform* rt = Place(Ui("Back", r), {0, 1}, {0, 1}, {0, 1}, {30, -34}, {160, 160});
        engine::UiImage* face = Picture(rt, SceneArt::BackButton());
        out.back = rt->gameObject().AddComponent<engine::Button>();
        out.back->targetGraphic = face;
    }
    // The title, and under it the author's link and the tags line.
    {
        RectTransform* pill = Place(Ui("Title", r), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -62}, {520, 120});
        // The shadow gets its own copy of the pill's size, so the two must change together. The
        // radius of 60 is half the height of 120, which makes the ends full half circles; the
        // author link does the same with 42 and 84.
        Shadow(&pill->transform(), {520, 120}, 60, UiStyle::kPanelShadow.WithOffset({0, -6}));
        Picture(Place(Ui("Face", &pill->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                engine::UiSprites::RoundedRect(60), SceneColors::kPanel, true)->raycastTarget = false;
        Label(Place(Ui("Label", &pill->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {0, 0}),
              Localized("ID_COMPLETED", "Well done!"), 56, SceneColors::kInk);
        RectTransform* author = Place(Ui("AuthorLink", r), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -205}, {420, 84});
        Picture(author, engine::UiSprites::RoundedRect(42), {1, 1, 1, 0.85f}, true);
        out.authorLinkButton = author->gameObject().AddComponent<engine::Button>();
        Label(Place(Ui("Label", &author->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {0, 0}), "@", 38, SceneColors::kAccent);
        author->gameObject().SetActive(false);
        out.authorLink = &author->gameObject();
        RectTransform* tags = Place(Ui("ShareText", r), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -300}, {900, 60});
        Label(tags, "#Kiln #VoxelArt #ColorByNumber", 34, SceneColors::kInk);
        tags->gameObject().SetActive(false);
        out.shareText = &tags->gameObject();
    }
    // The bottom bar.
    {
        RectTransform* bar = Place(Ui("Bar", r), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 330});
        ShadowBehind(&bar->transform(), UiStyle::kPanelRadius, UiStyle::kBarShadow);
        // The face is 80 taller than the bar and centred 40 lower, so its top still meets the
        // bar's top while its bottom runs 80 below. That keeps the lower rounded corners out of
        // sight under the canvas edge.
        RectTransform* face = Place(Ui("Panel", &bar->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -40}, {0, 80});
        Picture(face, engine::UiSprites::RoundedRect(UiStyle::kPanelRadius), SceneColors::kPanel, true);
        engine::Transform* b = &bar->transform();
        const float y = 185, size = 140;
        const Color soft{0.94f, 0.96f, 0.98f, 1};
        // Placed evenly by SharePanelButtons when the panel shows; these are the full bar's places.
        const float step = 176, x0 = -2.5f * step;
        out.save = IconButton("Save", b, {0.5f, 0}, {x0, y}, size, CompletionArt::Save(), Localized("ID_SAVE", "Save"), soft);
        out.share = IconButton("Share", b, {0.5f, 0}, {x0 + step, y}, size, CompletionArt::Share(), Localized("ID_SHARE", "Share"), soft);
        out.photoApp = IconButton("PhotoApp", b, {0.5f, 0}, {x0 + 2 * step, y}, size, CompletionArt::PhotoApp(),
                                  Localized("ID_PHOTO_APP", "Post"), soft);
        out.copyTags = IconButton("CopyTags", b, {0.5f, 0}, {x0 + 3 * step, y}, size, CompletionArt::CopyTags(),
                                  Localized("ID_COPY_TAGS", "Copy tags"), soft);
        out.camera = IconButton("Camera", b, {0.5f, 0}, {x0 + 4 * step, y}, size, CompletionArt::Camera(),
                                Localized("ID_SCREENSHOT", "Photo"), soft);
        out.home = IconButton("Home", b, {0.5f, 0}, {x0 + 5 * step, y}, size, CompletionArt::Home(), Localized("ID_HOME", "Home"), soft);
    }
    // The column on the right: next model at the base, the island one step (325) above it.
    {
        out.next = IconButton("Next", r, {1, 0}, {-150, 520}, 190, CompletionArt::Next(), Localized("ID_NEXT", "Next"),
                              SceneColors::kAccent);
        out.island = IconButton("Island", r, {1, 0}, {-150, 845}, 190, CompletionArt::Island(), Localized("ID300_ISLAND", "Island"));
    }
    // The promotion on the left, with its close cross.
    {
        out.promotion = IconButton("Promotion", r, {0, 0}, {150, 520}, 190, CompletionArt::Gift(), "");
        // As a child of the promotion, the cross appears and disappears with it. Its centre sits
        // 16 inside the top right corner.
        RectTransform* close = Place(Ui("Close", &out.promotion->transform()), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-16, -16}, {64, 64});
        out.promotionCloseImage = Picture(close, engine::UiSprites::Circle(64), Color::white());
        // The drawn cross takes no touches, so a tap on it reaches the circle behind, which is the
        // button's target graphic.
        Picture(Centre(Ui("Icon", &close->transform()), {0, 0}, {44, 44}), EconomyArt::Close())->raycastTarget = false;
        out.promotionClose = close->gameObject().AddComponent<engine::Button>();
        out.promotionClose->targetGraphic = out.promotionCloseImage;
        out.promotion->gameObject().SetActive(false);
    }
    root->gameObject().SetActive(false);
    return out;
}

}  // namespace kiln
