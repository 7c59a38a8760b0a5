#include "islands/island_dialogs.h"

#include "economy/coin_manager.h"
#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "host/tga_event.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "shell/mir_localize_mgr.h"

namespace kiln {

namespace {

engine::Text* AddText(engine::Transform* parent, const char* name) {
    return engine::CreateUiObject(name, parent)->AddComponent<engine::Text>();
}

engine::Button* AddButton(engine::Transform* parent, const char* name) {
    return engine::CreateUiObject(name, parent)->AddComponent<engine::Button>();
}

// Spends the price through the scene's coin manager, or through the host's balance when the
// scene has none.
bool Spend(int price) {
    if (CoinManager::Instance) return CoinManager::Instance->ConsumeCoin(price);
    const int balance = CoinManager::ReadTotalCoinNum();
    if (balance < price) {
        engine::Log::Error("Coin is not Enough!");
        return false;
    }
    CoinManager::WriteTotalCoinNum(balance - price);
    TGAEvent::AddUserProperty("coins_consum", price);
    return true;
}

}  // namespace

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
    engine::GameObject* root = engine::CreateUiObject("IslandBuyChessboardAreaDialog", parent);
    engine::Transform* t = &root->transform();
    auto* d = root->AddComponent<IslandBuyChessboardAreaDialog>();
    d->SourceType = sourceType;
    d->currencyEnoughState = enough;
    d->currencyNum = price;
    d->island = &island;
    d->controller = &controller;
    d->spaceNotEnoughText = AddText(t, "SpaceNotEnoughText");
    d->spaceNotEnoughText->text = MirLocalizeMgr::Localized("ID300_SPACE_NOT_ENOUGH");
    d->buyConfirmText = AddText(t, "BuyConfirmText");
    d->currencyIconImage = engine::CreateUiObject("CurrencyIcon", t)->GetComponent<engine::RectTransform>();
    d->currencyNumText = AddText(t, "CurrencyNumText");
    d->closeButton = AddButton(t, "CloseButton");
    d->buyButton = AddButton(t, "BuyButton");
    d->closeButton->onClick.AddListener([d] { d->OnCickClose(); });
    d->buyButton->onClick.AddListener([d] { d->OnBuyButtonClick(); });
    d->Layout();
    return d;
}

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

void IslandBuyChessboardAreaDialog::OnCickClose() {
    if (controller) controller->isShowDialog = false;
    engine::DestroyImmediate(&gameObject());
}

void IslandBuyChessboardAreaDialog::OnBuyButtonClick() {
    IslandController* c = controller;
    if (currencyEnoughState && Spend(currencyNum)) {
        if (island) island->UnlockCurrentSelectedChessboardArea();
        TGAEvent::TrackConsumeCoinEvent("box", currencyNum);
        OnCickClose();
        return;
    }
    OnCickClose();
    if (c) c->OpenResourceNotEnoughDialog(0);
}

const char* IslandResouceNotEnoughDialog::MessageKey(int resourceType) {
    return resourceType == 0 ? "ID300_COINS_NOT_ENOUGH" : "ID300_SPACE_NOT_ENOUGH";
}

IslandResouceNotEnoughDialog* IslandResouceNotEnoughDialog::Create(engine::Transform* parent,
                                                                   IslandController& controller, int resourceType) {
    engine::GameObject* root = engine::CreateUiObject("IslandResouceNotEnoughDialog", parent);
    auto* d = root->AddComponent<IslandResouceNotEnoughDialog>();
    d->resourceType = resourceType;
    d->controller = &controller;
    d->resourceNotEnoughText = AddText(&root->transform(), "ResourceNotEnoughText");
    d->confirmButton = AddButton(&root->transform(), "ConfirmButton");
    d->confirmButton->onClick.AddListener([d] { d->OnConfirmButtonClick(); });
    d->Start();
    return d;
}

void IslandResouceNotEnoughDialog::Start() {
    if (resourceNotEnoughText) resourceNotEnoughText->text = MirLocalizeMgr::Localized(MessageKey(resourceType));
}

void IslandResouceNotEnoughDialog::OnDestroy() {
    if (controller) controller->isShowDialog = false;
}

void IslandResouceNotEnoughDialog::OnConfirmButtonClick() { engine::DestroyImmediate(&gameObject()); }

}  // namespace kiln
