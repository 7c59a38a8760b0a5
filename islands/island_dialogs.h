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
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace kiln {

class Island;
class IslandController;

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
