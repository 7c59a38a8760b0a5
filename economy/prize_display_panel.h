#pragma once
// The prize display of the daily attendance screen: the day's prizes appear one by one in
// their slots (1.4 times their size when alone, 1.2 when several); once all are shown and a
// second has passed, a tap on the panel hides it and leaves the screen.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace kiln {

class PrizeDisplayPanel : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> prizeItemAreaList;
    engine::Template prizeItemTemplate;  // carries a PropDisplay
    engine::Ref<engine::Text> continueText;
    bool isPrizeDisplayCompleted = false;
    // What leaving does (the attendance screen's exit).
    std::function<void()> onLeave;

    // Prizes as (tool index, count).
    void SetContent(const std::vector<std::pair<int, int>>& prizes);
    void OnPrizeDisplayPanelClick();

private:
    engine::Routine ShowRoutine(std::vector<std::pair<int, int>> prizes);
};

class PaintMoreToggle : public engine::Component {
public:
    engine::Ref<engine::GameObject> targetToggle;  // holds an engine::Toggle
    // The island screen's reaction (IslandUIController.OnPaintMoreToggleSelected).
    std::function<void()> onSelected;

    // Turning the toggle on makes it non-interactable and runs onSelected.
    void Init();
};

}  // namespace kiln
