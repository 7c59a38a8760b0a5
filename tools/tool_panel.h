#pragma once
// The tools' part of the painting scene "Main", built into it when the game is put together
// with its tools:
//
//   Canvas/InGame/ToolPanel                 a column of three round buttons on the right, above
//                                           the colour-switch button and its bar
//     HintButton, BucketButton, BombButton  (the bomb is a toggle of the palette's group)
//       Face, Icon, Badge/Label (hidden), Cost (hidden), ZeroInventory (hidden)
//     OverAllWordBubble, BombWordBubble, BucketWordBubble, HintWordBubble   left of the column
//   Canvas/InGame/ComboPanel                 top centre: "COMBO", the count, the count-down bar
//     Title, Count, CountDownBar/Fill, Glow
//   Canvas/InGame/PaintAllButton             top left; paints the whole model (test mode only)
//   Canvas/PaintMask                         full screen, invisible; blocks touches while waves run
//
// and the components: ToolController on the painting controller's object, PropertyManager,
// ComboController and OptimizedComboManager on their own objects. The painting controller's
// tools and combo services and its tap interceptors (bomb, then bucket) are connected to them
// (tool_services.h).
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
class Toggle;
}  // namespace engine

namespace kiln {

class ComboController;
class GameController;
class OptimizedComboManager;
class PropertyManager;
class ToolController;
struct MainSceneObjects;

struct ToolPanelObjects {
    engine::GameObject* toolPanel = nullptr;
    engine::Toggle* bombButton = nullptr;
    engine::Button* bucketButton = nullptr;
    engine::Button* hintButton = nullptr;
    engine::Button* paintAllButton = nullptr;
    engine::GameObject* comboPanel = nullptr;
    engine::GameObject* paintMask = nullptr;
    ToolController* tools = nullptr;
    PropertyManager* propertyManager = nullptr;
    ComboController* combo = nullptr;
    OptimizedComboManager* optimizedCombo = nullptr;
};

// Builds the tools into a freshly built "Main" scene and connects the controller's services.
ToolPanelObjects BuildToolPanel(MainSceneObjects& scene);

}  // namespace kiln
