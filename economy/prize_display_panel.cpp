/*
 * Reveals a list of prizes slot by slot in a coroutine and accepts the leaving tap only once
 * isPrizeDisplayCompleted is set at its end. Separately, a small component turns a toggle into a
 * one-way choice that reports its selection.
 */
#include "economy/prize_display_panel.h"

#include "economy/prop_widgets.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/toggle.h"

namespace kiln {

void PrizeDisplayPanel::SetContent(const std::vector<std::pair<int, int>>& prizes) {
    // Too few slots shows nothing at all; this check is also what keeps the indexing in
    // ShowRoutine within range.
    if (prizeItemAreaList.size() < prizes.size()) {
        engine::Log::Error("Prize Item Area Number Not Enough");
        return;
    }
    isPrizeDisplayCompleted = false;
    StartCoroutine(ShowRoutine(prizes));
}

// Takes the list by value because the routine outlives SetContent's call, and a reference to the
// caller's vector could dangle after the first wait.
engine::Routine PrizeDisplayPanel::ShowRoutine(std::vector<std::pair<int, int>> prizes) {
    co_await engine::WaitForSeconds(0.5f);
    const float scale = prizes.size() == 1 ? 1.4f : 1.2f;
    for (size_t i = 0; i < prizes.size(); ++i) {
        // Three prizes appear at about 0.5, 0.8 and 1.1 s, and the tap is accepted from about 2.1
        // s.
        if (i > 0) co_await engine::WaitForSeconds(0.3f);
        engine::GameObject* slot = prizeItemAreaList[i].get();
        engine::GameObject* item = slot ? prizeItemTemplate.Instantiate(&slot->transform()) : nullptr;
        if (!item) continue;
        item->transform().SetLocalScale({scale, scale, scale});
        if (PropDisplay* display = item->GetComponent<PropDisplay>()) display->SetProperty(prizes[i].first, prizes[i].second);
    }
    co_await engine::WaitForSeconds(1.0f);
    isPrizeDisplayCompleted = true;
}

void PrizeDisplayPanel::OnPrizeDisplayPanelClick() {
    if (!isPrizeDisplayCompleted) return;
    gameObject().SetActive(false);
    if (onLeave) onLeave();
}

void PaintMoreToggle::Init() {
    engine::GameObject* go = targetToggle.get();
    engine::Toggle* toggle = go ? go->GetComponent<engine::Toggle>() : nullptr;
    if (!toggle) return;
    engine::Ref<PaintMoreToggle> self(this);
    engine::Ref<engine::Toggle> ref(toggle);
    toggle->onValueChanged.AddListener([self, ref](bool on) {
        if (!on) return;
        // Locked before onSelected runs, so the user cannot switch the toggle off again.
        if (engine::Toggle* t = ref.get()) t->SetInteractable(false);
        if (PaintMoreToggle* p = self.get(); p && p->onSelected) p->onSelected();
    });
}

}  // namespace kiln
