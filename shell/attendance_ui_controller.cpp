/*
 * Runs the attendance calendar from filling the cells to leaving for the host's home page. Start
 * asks AttendanceRules for the prizes and today's state and creates one cell per day, and each
 * cell creates its own items. A press on receive collects through the rules first and only then
 * updates the cell, the overlay and the buttons. Leaving the overlay calls back into the
 * controller, which opens the home page.
 */
#include "shell/attendance_ui_controller.h"

#include "economy/cross_scene_data_manager.h"
#include "economy/prize_display_panel.h"
#include "economy/prop_widgets.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "host/android_native_code.h"
#include "host/mir_game_helper.h"

namespace kiln {

// The type indexes the shared sprite and name arrays directly, so callers must pass a valid index.
void AttendancePrizeItem::SetProperty(int type, int amount) {
    typeIndex = type;
    num = amount;
    if (engine::UiImage* i = icon.get()) {
        i->sprite = CrossSceneDataManager::allPropSpriteArray()[size_t(type)];
        i->SetNativeSize();
    }
    if (engine::Text* t = numText.get()) t->text = "x" + std::to_string(amount);
    if (engine::Text* t = nameText.get()) t->text = CrossSceneDataManager::allPropNameArray[size_t(type)];
}

void AttendancePrizeItem::OnClick() {
    // Only types 1 to 3 have an intro panel; a tap on any other type does nothing.
    if (typeIndex < 1 || typeIndex > 3) return;
    engine::Template panelTemplate{std::string(CrossSceneDataManager::kPropIntroPanelPath)};
    engine::GameObject* panel = panelTemplate.Instantiate(displayCanvas ? &displayCanvas->transform() : nullptr);
    if (!panel) return;
    if (auto* intro = panel->GetComponent<PropIntroPanel>()) intro->SetProperty(typeIndex);
}

void AttendanceRewardButton::SetContent(const AttendancePrize& p, bool isToday, int state) {
    prize = p;
    if (engine::Text* t = label.get()) t->text = CrossSceneDataManager::allDayIndexContentArray[size_t(p.dayIndex)];
    if (engine::GameObject* g = glow.get()) g->SetActive(isToday && state == 0);
    items = p.Items();
    // Checked before any item is created. Five items in four places would leave the label and glow
    // set, but no items and an unchanged collected mark.
    if (itemPlaces.size() < items.size()) {
        engine::Log::Error("Prize Item Area Number Not Enough");
        return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        engine::GameObject* view = itemTemplate.Instantiate(itemPlaces[i] ? &itemPlaces[i]->transform() : nullptr);
        if (!view) continue;
        if (auto* item = view->GetComponent<AttendancePrizeItem>()) {
            item->displayCanvas = displayCanvas;
            item->SetProperty(items[i].first, items[i].second);
        }
    }
    // Asks for this cell's own day rather than using state, which describes today, so days
    // collected earlier keep their mark.
    if (engine::GameObject* mark = collectedMark.get()) mark->SetActive(AttendanceRules::DayState(p.dayIndex) == 1);
}

// Changes the view only; the controller calls it after the rules have granted the prize.
void AttendanceRewardButton::ReceivePrize() {
    if (engine::GameObject* mark = collectedMark.get()) mark->SetActive(true);
    if (engine::GameObject* g = glow.get()) g->SetActive(false);
}

void AttendanceUIController::Awake() { engine::RegisterSingleton(this, Instance); }
void AttendanceUIController::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the registered instance.
    if (Instance == this) Instance = nullptr;
}

void AttendanceUIController::Start() {
    prizes = AttendanceRules::Prizes();
    AttendanceRules::CountLoginDay();
    currentDayIndex = AttendanceRules::CurrentDayIndex();
    // 0 means today's gift can still be collected, 1 that it cannot. The glow and the receive
    // handler both test this value.
    todayState = AttendanceRules::CanCollectToday() ? 0 : 1;
    engine::Transform* area = calendarArea ? &calendarArea->transform() : nullptr;
    // Stops at the shorter of the prize list and the day slots, and creates nothing without a
    // calendar.
    for (size_t i = 0; i < prizes.size() && area && int(i) < area->childCount(); ++i) {
        const bool single = prizes[i].Items().size() == 1;
        engine::Template cellTemplate{single ? kSingleCellTemplate : kMultiCellTemplate};
        engine::GameObject* go = cellTemplate.Instantiate(area->GetChild(int(i)));
        AttendanceRewardButton* cell = go ? go->GetComponent<AttendanceRewardButton>() : nullptr;
        if (!cell) continue;
        cell->displayCanvas = displayCanvas;
        cell->SetContent(prizes[i], int(i) == currentDayIndex, todayState);
        // OnReceiveRewardButtonClick looks up today's cell by day index, so entries must stay in
        // day order.
        cells.emplace_back(cell);
    }
    ShowCollectedState(todayState == 1);
}

void AttendanceUIController::ShowCollectedState(bool collected) {
    if (ReceiveRewardButton* b = receiveButton.get()) b->SetInteractableState(!collected);
    if (engine::GameObject* e = exitButton.get()) e->SetActive(collected);
}

void AttendanceUIController::OnReceiveRewardButtonClick() {
    if (todayState == 1) return;
    std::vector<std::pair<int, int>> granted = AttendanceRules::CollectToday();
    // An empty result means nothing was granted, so the state and the buttons stay as they are and
    // the player can press again.
    if (granted.empty()) return;
    todayState = 1;
    if (size_t(currentDayIndex) < cells.size())
        if (AttendanceRewardButton* cell = cells[size_t(currentDayIndex)].get()) cell->ReceivePrize();
    if (PrizeDisplayPanel* panel = prizeDisplayPanel.get()) {
        panel->gameObject().SetActive(true);
        engine::Ref<AttendanceUIController> self(this);
        // Set before the panel gets its content. It captures a Ref because the panel keeps the
        // callback until the player leaves.
        panel->onLeave = [self] {
            AttendanceUIController* c = self.get();
            if (!c) return;
            if (engine::GameObject* e = c->exitButton.get()) e->SetActive(true);
            if (engine::GameObject* t = c->treasureBoxEffect.get()) t->SetActive(true);
            c->OnExitAttendanceButtonClick();
        };
        panel->SetContent(granted);
    }
    // Not done through ShowCollectedState, which would also reveal the exit button; that waits for
    // onLeave.
    if (ReceiveRewardButton* b = receiveButton.get()) b->SetInteractableState(false);
    if (engine::GameObject* t = treasureBoxEffect.get()) t->SetActive(false);
}

void AttendanceUIController::OnExitAttendanceButtonClick() { AndroidNativeCode::StartHomePage(); }

void AttendanceController::Awake() { engine::RegisterSingleton(this, Instance); }
void AttendanceController::Start() { MirGameHelper::MainSceneCallBack(); }
void AttendanceController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace kiln
