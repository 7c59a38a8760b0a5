/*
 * Builds the two pop-up dialogs of the area unlock and runs what their buttons do. Both Create
 * functions get the same frame from DialogRoot, which also starts the pop-in, then put their
 * component on the frame's root, fill its fields and wire the buttons. A press on buy either
 * spends the price and unlocks the selected area, or closes the offer and asks the controller for
 * the not-enough-coins message instead. The code here only clears the controller's isShowDialog
 * flag, when the offer closes or the message is destroyed.
 */
#include "islands/island_dialogs.h"

#include "economy/coin_manager.h"
#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/animation_clip.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "host/tga_event.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "shell/ui_kit.h"
#include "shell/mir_localize_mgr.h"
#include "util/timer_schedule.h"
#include "engine/ui/ui.h"

namespace kiln {

namespace {

engine::Text* AddText(engine::Transform* parent, const char* name) {
    return ui_kit::Label(ui_kit::Centre(ui_kit::Ui(name, parent), {0, 0}, {760, 90}), "", 46, SceneColors::kInk);
}

engine::Button* AddButton(engine::Transform* parent, const char* name, const std::string& text, engine::Vector2 pos,
                          engine::Vector2 size) {
    return ui_kit::PillButton(name, parent, pos, size, text);
}

// The dialog's frame: the whole screen under a dim layer, and "Content" over it with a white
// panel in its centre; the texts and buttons go into the content. It pops in (below).
engine::Transform* DialogRoot(const char* name, engine::Transform* parent, engine::Vector2 panelSize,
                              engine::GameObject*& root) {
    engine::RectTransform* rt = ui_kit::Ui(name, parent);
    rt->StretchToParent();
    ui_kit::Dim(&rt->transform());
    engine::RectTransform* content = ui_kit::Ui("Content", &rt->transform());
    content->StretchToParent();
    ui_kit::Panel("Panel", &content->transform(), {0, 0}, panelSize);
    // The root takes the fade and the dialog's component, while the animator sits on the content,
    // so the dim layer fades in without popping.
    root = &rt->gameObject();
    IslandDialogPopIn::Start(*root, content->transform());
    return &content->transform();
}

// Spends the price through the scene's coin manager, or through the host's balance when the
// scene has none.
bool Spend(int price) {
    if (CoinManager::Instance) return CoinManager::Instance->ConsumeCoin(price);
    const int balance = CoinManager::ReadTotalCoinNum();
    // A balance equal to the price is enough: 300 coins against a price of 300 leaves 0. Too small
    // a balance returns before anything is written.
    if (balance < price) {
        engine::Log::Error("Coin is not Enough!");
        return false;
    }
    CoinManager::WriteTotalCoinNum(balance - price);
    TGAEvent::AddUserProperty("coins_consum", price);
    return true;
}

}  // namespace

// Gives 0 when the kit's animator has no "Show" state or the state has no clip, so Start then
// schedules the buttons with no delay.
float IslandDialogPopIn::ShowSeconds() {
    const engine::AnimatorStateInfo* show = ui_kit::DialogAnimator()->FindState("Show");
    return show && show->clip ? show->clip->length() : 0.0f;
}

void IslandDialogPopIn::Start(engine::GameObject& root, engine::Transform& content) {
    auto* group = root.AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;  // still blocks: a tap during the pop-in reaches nothing
    content.gameObject().AddComponent<engine::Animator>()->controller = ui_kit::DialogAnimator();
    // The fade and the timer both run after this function has returned, when the dialog may
    // already be gone. They hold a Ref and test it on each run instead of keeping the raw pointer.
    engine::Ref<engine::CanvasGroup> g(group);
    engine::Tween::To([g] { return g ? g->alpha : 1.0f; },
                      [g](float a) {
                          if (engine::CanvasGroup* c = g.get()) c->alpha = a;
                      },
                      1.0f, kFadeSeconds)
        .SetEase(engine::Ease::OutSine)
        .SetTarget(&root);
    // Taps are let in by the length of the pop-in clip and not by the end of the fade, so
    // kFadeSeconds can change without moving that moment.
    TimerSchedule::Schedule(group, ShowSeconds(), [g] {
        if (engine::CanvasGroup* c = g.get()) c->interactable = true;
    });
}

// Reads the flag that the timer in Start sets. A root without a CanvasGroup counts as done, since
// no pop-in was started on it.
bool IslandDialogPopIn::Done(const engine::GameObject& root) {
    const auto* group = root.GetComponent<engine::CanvasGroup>();
    return !group || group->interactable;
}

// A full grid (source 1) shows the extra space line, so the other elements sit lower: the question
// moves from 225 to 175, the icon from 58 to 28. The price stays 15 below the icon in both
// layouts, and a source other than 1 gets the layout of a tap.
engine::Vector2 IslandBuyChessboardAreaDialog::AnchoredPosition(Element element, int sourceType) {
    const bool full = sourceType == 1;
    switch (element) {
        case Element::BuyConfirmText: return full ? engine::Vector2{0, 175} : engine::Vector2{0, 225};
        case Element::CurrencyIconImage: return full ? engine::Vector2{-160, 28} : engine::Vector2{-160, 58};
        case Element::CurrencyNumText: return full ? engine::Vector2{100, 13} : engine::Vector2{100, 43};
        case Element::BuyButton: return full ? engine::Vector2{0, -200} : engine::Vector2{0, -182};
    }
    return {};
}

IslandBuyChessboardAreaDialog* IslandBuyChessboardAreaDialog::Create(engine::Transform* parent, Island& island,
                                                                     IslandController& controller, int sourceType,
                                                                     int price, bool enough) {
    engine::GameObject* root = nullptr;
    engine::Transform* t = DialogRoot("IslandBuyChessboardAreaDialog", parent, {860, 700}, root);
    auto* d = root->AddComponent<IslandBuyChessboardAreaDialog>();
    d->SourceType = sourceType;
    d->currencyEnoughState = enough;
    d->currencyNum = price;
    // The island and the controller are kept as plain pointers, so both must outlive the dialog.
    d->island = &island;
    d->controller = &controller;
    d->spaceNotEnoughText = AddText(t, "SpaceNotEnoughText");
    d->spaceNotEnoughText->text = MirLocalizeMgr::Localized("ID300_SPACE_NOT_ENOUGH");
    d->buyConfirmText = AddText(t, "BuyConfirmText");
    d->currencyIconImage = ui_kit::Centre(ui_kit::Ui("CurrencyIcon", t), {0, 0}, {90, 90});
    ui_kit::Picture(d->currencyIconImage.get(), engine::UiSprites::Circle(90), SceneColors::kCoin, false, false);
    d->currencyNumText = AddText(t, "CurrencyNumText");
    d->buyConfirmText->text = MirLocalizeMgr::Localized("ID300_UNLOCK_AREA");
    // An empty translation would leave the question blank, so English text stands in.
    if (d->buyConfirmText->text.empty()) d->buyConfirmText->text = "Open this area?";
    ui_kit::PillLook grey;
    grey.faceColour = {0.94f, 0.95f, 0.97f, 1};
    grey.textColour = SceneColors::kInk;
    grey.shadow = false;
    d->closeButton = ui_kit::PillButton("CloseButton", t, {330, 270}, {120, 120}, "x", grey);
    d->buyButton = AddButton(t, "BuyButton", ui_kit::Localized("ID300_BUY", "Open"), {0, 0}, {420, 140});
    // Capturing the bare pointer works because the button hangs under the root that carries this
    // component, so both are destroyed together.
    d->closeButton->onClick.AddListener([d] { d->OnCickClose(); });
    d->buyButton->onClick.AddListener([d] { d->OnBuyButtonClick(); });
    // Comes last because Layout passes over elements that are still null.
    d->Layout();
    return d;
}

// Repeating the layout does no harm: it only derives texts, positions and visibility from the
// fields.
void IslandBuyChessboardAreaDialog::Start() { Layout(); }

void IslandBuyChessboardAreaDialog::Layout() {
    if (spaceNotEnoughText) spaceNotEnoughText->gameObject().SetActive(SourceType == 1);
    if (currencyNumText) currencyNumText->text = std::to_string(currencyNum);
    auto place = [this](engine::RectTransform* rt, Element e) {
        if (rt) rt->SetAnchoredPosition(AnchoredPosition(e, SourceType));
    };
    if (buyConfirmText) place(buyConfirmText->gameObject().GetComponent<engine::RectTransform>(), Element::BuyConfirmText);
    place(currencyIconImage.get(), Element::CurrencyIconImage);
    if (currencyNumText) place(currencyNumText->gameObject().GetComponent<engine::RectTransform>(), Element::CurrencyNumText);
    if (buyButton) place(buyButton->gameObject().GetComponent<engine::RectTransform>(), Element::BuyButton);
}

// The flag is cleared first because DestroyImmediate takes this component with it; no member may
// be touched after that call.
void IslandBuyChessboardAreaDialog::OnCickClose() {
    if (controller) controller->isShowDialog = false;
    engine::DestroyImmediate(&gameObject());
}

void IslandBuyChessboardAreaDialog::OnBuyButtonClick() {
    // Copied to a local because OnCickClose destroys this object before the controller is needed
    // again.
    IslandController* c = controller;
    // Spend is not tried when the offer was opened as unaffordable. It can still refuse when the
    // balance has dropped since then, and that case also ends in the message below.
    if (currencyEnoughState && Spend(currencyNum)) {
        if (island) island->UnlockCurrentSelectedChessboardArea();
        TGAEvent::TrackConsumeCoinEvent("box", currencyNum);
        OnCickClose();
        return;
    }
    // The offer closes before the message opens. In the other order, closing would clear
    // isShowDialog while the message is still up.
    OnCickClose();
    if (c) c->OpenResourceNotEnoughDialog(0);
}

const char* IslandResouceNotEnoughDialog::MessageKey(int resourceType) {
    return resourceType == 0 ? "ID300_COINS_NOT_ENOUGH" : "ID300_SPACE_NOT_ENOUGH";
}

IslandResouceNotEnoughDialog* IslandResouceNotEnoughDialog::Create(engine::Transform* parent,
                                                                   IslandController& controller, int resourceType) {
    engine::GameObject* root = nullptr;
    engine::Transform* t = DialogRoot("IslandResouceNotEnoughDialog", parent, {860, 520}, root);
    auto* d = root->AddComponent<IslandResouceNotEnoughDialog>();
    d->resourceType = resourceType;
    d->controller = &controller;
    d->resourceNotEnoughText = AddText(t, "ResourceNotEnoughText");
    d->resourceNotEnoughText->gameObject().GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 90});
    d->confirmButton = AddButton(t, "ConfirmButton", ui_kit::Localized("ID_OK", "OK"), {0, -120}, {360, 140});
    d->confirmButton->onClick.AddListener([d] { d->OnConfirmButtonClick(); });
    // Called directly so that the text is set as soon as Create returns; a second run sets the
    // same text again.
    d->Start();
    return d;
}

void IslandResouceNotEnoughDialog::Start() {
    if (resourceNotEnoughText) resourceNotEnoughText->text = MirLocalizeMgr::Localized(MessageKey(resourceType));
}

// Clearing the flag here covers each way the message can be destroyed, so the confirm button needs
// only to destroy it.
void IslandResouceNotEnoughDialog::OnDestroy() {
    if (controller) controller->isShowDialog = false;
}

void IslandResouceNotEnoughDialog::OnConfirmButtonClick() { engine::DestroyImmediate(&gameObject()); }

}  // namespace kiln
