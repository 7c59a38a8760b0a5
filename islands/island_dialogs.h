#pragma once
// The two dialogs of the area unlock: the buy offer (its price, whether the coins suffice, the
// space-not-enough line when a full grid asked for it) and the message that coins or space
// are short. Each marks the island's dialog flag while it is open.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace kiln {

class Island;
class IslandController;

// How an island dialog comes up: its content pops in as the other dialogs do (the kit's dialog
// animation: from 0.6 past full size and back, ShowSeconds long) while the whole dialog fades in
// over 0.2 s (ease-out sine); a tap before the pop-in is over reaches neither the dialog's
// buttons nor the island under it. Closing takes a dialog away at once.
struct IslandDialogPopIn {
    static constexpr float kFadeSeconds = 0.2f;
    static float ShowSeconds();
    static void Start(engine::GameObject& root, engine::Transform& content);
    // The pop-in is over (the buttons take taps).
    static bool Done(const engine::GameObject& root);
};

class IslandBuyChessboardAreaDialog : public engine::Component {
public:
    int SourceType = 0;  // 0 a tap on a locked area, 1 a full grid
    bool currencyEnoughState = false;
    int currencyNum = 0;
    engine::Ref<engine::Text> spaceNotEnoughText, buyConfirmText, currencyNumText;
    engine::Ref<engine::RectTransform> currencyIconImage;
    engine::Ref<engine::Button> closeButton, buyButton;
    Island* island = nullptr;
    IslandController* controller = nullptr;

    enum class Element { BuyConfirmText, CurrencyIconImage, CurrencyNumText, BuyButton };
    // Where an element sits for a source.
    static engine::Vector2 AnchoredPosition(Element element, int sourceType);

    // The dialog with its texts and buttons under `parent`.
    static IslandBuyChessboardAreaDialog* Create(engine::Transform* parent, Island& island, IslandController& controller,
                                                 int sourceType, int price, bool enough);

    void Start() override;
    void OnCickClose();
    void OnBuyButtonClick();

private:
    void Layout();
};

class IslandResouceNotEnoughDialog : public engine::Component {
public:
    int resourceType = 0;  // 0 coins, anything else space
    engine::Ref<engine::Text> resourceNotEnoughText;
    engine::Ref<engine::Button> confirmButton;
    IslandController* controller = nullptr;

    static IslandResouceNotEnoughDialog* Create(engine::Transform* parent, IslandController& controller, int resourceType);
    // "ID300_COINS_NOT_ENOUGH" for coins, "ID300_SPACE_NOT_ENOUGH" otherwise.
    static const char* MessageKey(int resourceType);

    void Start() override;
    void OnDestroy() override;
    void OnConfirmButtonClick();
};

}  // namespace kiln
