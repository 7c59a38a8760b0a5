#pragma once
// The small widgets that show tools and prizes outside the painting tool panel: the intro
// panel that explains one tool, the prize display of a tool or coin icon with a count, and
// the attendance screen's receive button. Icons and texts come from CrossSceneDataManager's
// tool table (0 coins, 1 bomb, 2 bucket, 3 hint).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Text;
class Transform;
class UiImage;
}  // namespace engine

namespace kiln {

class PropIntroPanel : public engine::Component {
public:
    // A screen's prize item was tapped: the intro panel of its tool (1 bomb, 2 bucket, 3 hint)
    // from the template "PropPanel/PropIntroPanel" under `parent`. Coins (0) and other indices
    // have no panel: null. Null, with a log line, when the template is not registered.
    static PropIntroPanel* Open(engine::Transform* parent, int propTypeIndex);

    engine::Ref<engine::Text> propNameText;
    engine::Ref<engine::UiImage> propIconImage;
    engine::Ref<engine::Text> propDescriptionText;
    int propTypeIndex = 1;

    // The tool's name, icon (at its natural size) and description.
    void SetProperty(int type);
    // Removes the panel.
    virtual void ClosePanel();
};

class PropDisplay : public engine::Component {
public:
    engine::Ref<engine::UiImage> propIcon;
    engine::Ref<engine::Text> propNumText;
    int propTypeIndex = 0;
    int propNum = 0;
    engine::Ref<engine::Animator> selfAnim;

    // The icon of that index at its natural size and the count in decimal.
    void SetProperty(int typeIndex, int num);
};

class ReceiveRewardButton : public engine::Component {
public:
    engine::Ref<engine::GameObject> stateMask;  // shown while off
    engine::Ref<engine::GameObject> moveLight;  // the moving shine, shown while on
    engine::Ref<engine::Button> selfButton;
    engine::Ref<engine::Animator> selfAnim;

    void SetInteractableState(bool state);
};

}  // namespace kiln
