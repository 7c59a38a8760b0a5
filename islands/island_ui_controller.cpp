/*
 * Drives the island scene's panels, candidate list, island cards and help overlay. SceneStart
 * hooks the controller's callbacks to this component, builds the cards, selects the first island
 * and opens the candidate list. The panel state pair on the controller ties the parts together:
 * opening the list records 1 to 3, and the closing steps read the pair to decide whether the
 * bottom bar returns. List rows are drawn from the candidates data, so each change there is
 * followed by a new item count and a refresh. Callbacks that may run later hold a checked
 * reference to the component instead of a bare pointer.
 */
#include "islands/island_ui_controller.h"


#include <algorithm>

#include "capture/thumbnail_file.h"
#include "economy/coin_manager.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/render/texture.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "host/android_native_code.h"
#include "host/scene_flow_state.h"
#include "host/tga_event.h"
#include "islands/finger_gesture_controller.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/island_files.h"
#include "islands/island_scene_controller.h"
#include "islands/island_thumbnail.h"
#include "islands/island_tutorial_hint.h"
#include "islands/placing_voxel_model.h"
#include "shell/sounds_manager.h"
#include "shell/ui_kit.h"

namespace kiln {

// ---------------------------------------------------------------- candidate data

std::shared_ptr<engine::Texture2D> CandidateModelDataManager::LoadThumbnail(const std::string& name) const {
    // The name loses its extension before the lookup, so "cat.x" is read from "cat" in the
    // thumbnail folder. A null result is a normal case: the list row then shows its placeholder.
    if (!controller) return nullptr;
    const std::string path = IslandFiles::Join(controller->thumbnailFolderPath, engine::FileNameWithoutExtension(name));
    std::optional<engine::Image> image = ThumbnailFile::Load(path);
    if (!image) return nullptr;
    return engine::Texture2D::FromImage(std::move(*image));
}

void CandidateModelDataManager::SetDataTotalCount(int n) {
    totalItemDataCount = n;
    InitAllItemData();
}

// Stops at the smaller of the requested count and the names there are: a count of 5 with 3 names
// makes 3 items. Row code should therefore use GetTotalItemDataCount, which reads the list itself,
// since totalItemDataCount would still say 5. Rebuilding also clears the checked flags.
void CandidateModelDataManager::InitAllItemData() {
    allItemDataList.clear();
    if (!controller) return;
    for (int i = 0; i < totalItemDataCount && i < int(controller->validTemplateNameList.size()); ++i) {
        const std::string& name = controller->validTemplateNameList[size_t(i)];
        allItemDataList.push_back({name, LoadThumbnail(name), false});
    }
}

// Looks at the last name alone, so it has to run after each append to the controller's list; two
// appends followed by one call would add just the second. A name already listed is left as it is,
// with its flag and picture.
void CandidateModelDataManager::AddSingleItemData() {
    if (!controller || controller->validTemplateNameList.empty()) return;
    const std::string& name = controller->validTemplateNameList.back();
    if (GetItemDataByName(name)) return;
    allItemDataList.push_back({name, LoadThumbnail(name), false});
    totalItemDataCount = int(allItemDataList.size());
}

// Returns whether anything was removed, which lets the caller skip refreshing an unchanged list.
bool CandidateModelDataManager::DeleteAllCheckedItemData() {
    const size_t before = allItemDataList.size();
    std::erase_if(allItemDataList, [](const ItemData& d) { return d.itemCheckedFlag; });
    totalItemDataCount = int(allItemDataList.size());
    return allItemDataList.size() != before;
}

// The pointer leads into the vector, so it must not be kept across adding, deleting or rebuilding
// items. Any index outside the list gives null, including the one that stands for the paint-more
// row.
ItemData* CandidateModelDataManager::GetItemDataByIndex(int index) {
    return index >= 0 && index < int(allItemDataList.size()) ? &allItemDataList[size_t(index)] : nullptr;
}

ItemData* CandidateModelDataManager::GetItemDataByName(const std::string& name) {
    for (ItemData& d : allItemDataList)
        if (d.itemName == name) return &d;
    return nullptr;
}

// ---------------------------------------------------------------- the controller

void IslandUIController::Awake() {
    // The first instance to wake keeps the slot, and OnDestroy clears it only for that instance,
    // so the end of a second one does not unset the first.
    if (!Instance) Instance = this;
}

void IslandUIController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void IslandUIController::SceneStart(int islandIndex) {
    // Has to come before PanelStateInit below, which builds the list: without a controller the
    // candidate data stays empty. The controller and fingers fields must also be set before this
    // method runs, as the first is dereferenced here and the second is captured by value.
    candidates.controller = controller;
    if (engine::GameObject* b = addCoinButton.get()) b->SetActive(controller->testFlag);
    if (engine::GameObject* t = fpsText.get()) t->SetActive(controller->testFlag);
    engine::Ref<IslandUIController> self(this);
    controller->slideCandidateListOut = [self] {
        if (IslandUIController* u = self.get()) u->ModelSelectingPanelExit();
    };
    controller->candidateReturned = [self](const std::string&) {
        if (IslandUIController* u = self.get()) u->ModelSelectingListAddItem();
    };
    controller->panelSwitch = [self] {
        if (IslandUIController* u = self.get()) u->HidePanelWithSwitch();
    };
    FingerGestureController* f = fingers;
    controller->focusCamera = [f](PlacingVoxelModel& model, std::function<void()> followUp) {
        if (!f) {
            if (followUp) followUp();
            return;
        }
        // Read before the call, because starting a re-framing may itself change the flag, and a
        // fresh one would then look like one already under way.
        const bool wasBusy = f->viewportResetState;
        f->AdjustMainCameraViewportToStandard(model.transform().position(), model.scaleState, followUp);
        // A re-framing already under way: the panel still follows.
        if (wasBusy && followUp) followUp();
    };
    // The cards come first, since SelectIslandThumbnail ignores an index for which there is no
    // card.
    ChildIslandThumbnailListInit();
    SelectIslandThumbnail(islandIndex);
    PanelStateInit(islandIndex);
}

// Starts the scene as if "+" had been pressed: the state pair becomes 1 to 3, so that closing the
// list finds the pair it needs to bring the bottom bar back.
void IslandUIController::PanelStateInit(int islandIndex) {
    IslandController::SetVideoNumNeeded(islandIndex);
    SetBottomResidentOperationPanelActiveState(false);
    ModelSelectingPanelAppear();
    SwitchPanelState(1, 3);
}

void IslandUIController::SwitchPanelState(int from, int to) {
    controller->lastPanelState = from;
    controller->currentPanelState = to;
}

void IslandUIController::SetBottomResidentOperationPanelActiveState(bool state) {
    if (engine::GameObject* go = bottomRedidentOperationPanel.get()) go->SetActive(state);
}

void IslandUIController::SetTopResidentOperationPanelActiveState(bool state) {
    if (engine::GameObject* go = topResidentOperationPanel.get()) go->SetActive(state);
}

void IslandUIController::SetSwitchMaskActive(bool state) {
    if (engine::GameObject* go = islandSwitchMaskPanel.get()) go->SetActive(state);
}

void IslandUIController::OnIslandSwitched(int islandIndex) {
    if (islandIndex >= 0 && islandIndex < int(thumbnails.size()))
        if (IslandThumbnail* t = thumbnails[size_t(islandIndex)].get()) t->SetNewLogoActiveState();
}

// Acts only in state 2, the model operation panel. In state 1 the bar has nothing to return from,
// and in state 3 the candidate list still holds the bottom of the screen.
void IslandUIController::AfterSceneSave() {
    if (controller->currentPanelState == 2) {
        SetBottomResidentOperationPanelActiveState(true);
        SwitchPanelState(2, 1);
    }
}

// Differs from AfterSceneSave in also looking at the previous state: the bar returns only if the
// operation panel was entered from the bottom bar (1) or the candidate list (3).
void IslandUIController::HidePanelWithSwitch() {
    if (controller->currentPanelState == 2 && (controller->lastPanelState == 1 || controller->lastPanelState == 3)) {
        SetBottomResidentOperationPanelActiveState(true);
        SwitchPanelState(2, 1);
    }
}

// ---------------------------------------------------------------- candidate list

void IslandUIController::Slide(float toY, std::function<void()> done) {
    engine::RectTransform* area = modelSelectingOperationAreaRectTransform.get();
    // The mask stays up for the length of the slide and is taken down on completion, before done
    // runs.
    if (engine::GameObject* mask = modelSelectingOperationAreaMask.get()) mask->SetActive(true);
    // One slide at a time: an earlier one would otherwise keep writing the same position. The new
    // one starts from the area's present height, so turning back halfway does not jump.
    slide_.Kill();
    if (!area) {
        if (done) done();
        return;
    }
    engine::Ref<engine::RectTransform> a(area);
    engine::Ref<engine::GameObject> mask = modelSelectingOperationAreaMask;
    slide_ = engine::Tween::To([a] { return a ? a->anchoredPosition().y : 0.0f; },
                               [a](float y) {
                                   if (engine::RectTransform* r = a.get()) r->SetAnchoredPosition({r->anchoredPosition().x, y});
                               },
                               toY, kSlideTime)
                 .SetEase(engine::Ease::OutSine)
                 .SetTarget(this)
                 .OnComplete([mask, done] {
                     if (engine::GameObject* m = mask.get()) m->SetActive(false);
                     if (done) done();
                 });
}

// The rows are built on the first opening only; later ones reuse them. The tutorial hint waits for
// the end of the slide because it is laid over a row, which has to be in place by then.
void IslandUIController::ModelSelectingPanelAppear() {
    if (engine::GameObject* p = modelSelectingPanel.get()) p->SetActive(true);
    if (!modelSelectingListInited) CreatAllCandidateModelToggles();
    engine::Ref<IslandUIController> self(this);
    Slide(kListShownY, [self] {
        if (IslandUIController* u = self.get()) u->TutorialCandidateModelToggleInit();
    });
}

// A panel that is already inactive is left alone, so a repeated close starts no second slide.
void IslandUIController::ModelSelectingPanelExit() {
    engine::GameObject* panel = modelSelectingPanel.get();
    if (!panel || !panel->activeSelf()) return;
    engine::Ref<IslandUIController> self(this);
    Slide(kListHiddenY, [self] {
        IslandUIController* u = self.get();
        if (!u) return;
        if (engine::GameObject* p = u->modelSelectingPanel.get()) p->SetActive(false);
        // Checked at the end of the slide, not at its start. If a chosen model has moved the state
        // on to 2 in the meantime, the pair no longer matches and the bottom bar stays hidden.
        if (u->controller->lastPanelState == 1 && u->controller->currentPanelState == 3) {
            u->SetBottomResidentOperationPanelActiveState(true);
            u->SwitchPanelState(3, 1);
        }
        // Chosen items are dropped only once the list is out of sight, so rows do not shift while
        // it is still sliding. The added 1 is the paint-more row: with 5 items and one chosen, 4
        // remain, the count is 5 and index 4 is paint-more.
        if (u->candidates.DeleteAllCheckedItemData())
            if (engine::RecyclingListView* list = u->modelSelectingListView.get()) {
                list->SetItemCount(u->candidates.GetTotalItemDataCount() + 1);
                list->RefreshAllShownItems();
            }
    });
}

// Without a list view the inited flag stays false, so the next opening tries again.
void IslandUIController::CreatAllCandidateModelToggles() {
    engine::RecyclingListView* list = modelSelectingListView.get();
    if (!list) return;
    candidates.SetDataTotalCount(int(controller->validTemplateNameList.size()));
    engine::Ref<IslandUIController> self(this);
    list->Init(candidates.GetTotalItemDataCount() + 1, [self](engine::RecyclingListView& view, int index) -> engine::ListEntry* {
        IslandUIController* u = self.get();
        return u ? u->CreatSingleCandidateModelToggle(view, index) : nullptr;
    });
    modelSelectingListInited = true;
}

// Fills the row for one index: the index just past the last item is the paint-more row, lower ones
// are candidates. Entries are reused, so everything that depends on the item is set again on each
// call, while listeners are added once per entry under its initialized flag.
engine::ListEntry* IslandUIController::CreatSingleCandidateModelToggle(engine::RecyclingListView& view, int index) {
    engine::Ref<IslandUIController> self(this);
    if (index == candidates.GetTotalItemDataCount()) {
        engine::ListEntry* e = view.NewEntry("PaintMoreToggle");
        auto* toggle = e->GetComponent<engine::Toggle>();
        if (!e->initialized) {
            toggle->onValueChanged.AddListener([self, toggle](bool on) {
                if (!on) return;
                // Locked at the first tap so that a second cannot ask for the scene change again;
                // filling the row anew unlocks it.
                toggle->SetInteractable(false);
                if (IslandUIController* u = self.get()) u->OnPaintMoreToggleSelected();
            });
            e->initialized = true;
        }
        toggle->SetIsOnWithoutNotify(false);
        toggle->SetInteractable(true);
        e->gameObject().SetName("PaintMoreToggle");
        return e;
    }
    ItemData* item = candidates.GetItemDataByIndex(index);
    if (!item) return nullptr;
    engine::ListEntry* e = view.NewEntry("CandidateModelToggle");
    auto* toggle = e->GetComponent<engine::Toggle>();
    if (!e->initialized) {
        toggle->onValueChanged.AddListener([self, e](bool on) {
            IslandUIController* u = self.get();
            if (!on || !u) return;
            // The item is looked up by the entry's index at the time of the tap. A name captured
            // when the listener was added would be wrong once the entry is reused for another row.
            if (ItemData* d = u->candidates.GetItemDataByIndex(e->itemIndex)) u->OnCandidateModelToggleSelected(d->itemName);
        });
        e->initialized = true;
    }
    // IslandTutorialHint finds the row to cover by this object name, so it must stay equal to the
    // item's name.
    e->gameObject().SetName(item->itemName);
    if (engine::Transform* shot = e->transform().Find("Thumbnail"))
        if (auto* raw = shot->gameObject().GetComponent<engine::RawImage>()) {
            raw->texture = item->itemIcon;
            raw->gameObject().SetActive(item->itemIcon != nullptr);
        }
    if (engine::Transform* label = e->transform().Find("Name"))
        if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->text = item->itemName;
    if (engine::Transform* placeholder = e->transform().Find("Placeholder"))
        placeholder->gameObject().SetActive(item->itemIcon == nullptr);
    // A reused entry may still be on from its last item. It is reset silently, as a notified
    // change would run the listener.
    toggle->SetIsOnWithoutNotify(false);
    return e;
}

// Before the first opening there is nothing to add to: building the list then reads all the names,
// including the new one.
void IslandUIController::ModelSelectingListAddItem() {
    if (!modelSelectingListInited) return;
    candidates.AddSingleItemData();
    if (engine::RecyclingListView* list = modelSelectingListView.get()) {
        list->SetItemCount(candidates.GetTotalItemDataCount() + 1);
        list->RefreshAllShownItems();
    }
}

// Does nothing while another model is selected or the game state is not Free. A successful choice
// only marks the item; ModelSelectingPanelExit removes it after its slide. Choosing from the plain
// list ends the tutorial just as choosing the hint's copy does.
void IslandUIController::OnCandidateModelToggleSelected(const std::string& name) {
    if (controller->gameState != GameState::Free || controller->currentSelectedModel) return;
    ItemData* item = candidates.GetItemDataByName(name);
    if (!item) return;
    if (controller->ChooseCandidate(name)) {
        item->itemCheckedFlag = true;
        if (tutorialEnabled) TGAEvent::TrackIslandTutorialEvent("S05");
        SceneFlowState::islandTutorialEnableState = false;
        tutorialEnabled = false;
        if (IslandTutorialHint* hint = tutorialHint.get()) hint->Hide();
    }
}

void IslandUIController::OnPaintMoreToggleSelected() {
    ModelSelectingPanelExit();
    if (scene) scene->SceneSwitchIslandToHome3D();
}

void IslandUIController::OnAddModelButtonClick() {
    AndroidNativeCode::OnKilnBtnClick("island_btn_addModel");
    if (controller->gameState != GameState::Free || controller->currentSelectedModel) return;
    TGAEvent::TrackEvent("click_plus_button");
    // The pair is recorded before the list opens, and ModelSelectingPanelExit relies on it to
    // restore the bar hidden on the next line.
    SwitchPanelState(1, 3);
    SetBottomResidentOperationPanelActiveState(false);
    ModelSelectingPanelAppear();
}

void IslandUIController::TutorialCanvasInit() {
    // The tutorial needs at least one candidate to point at. This has to run before the first
    // slide of the list ends, because TutorialCandidateModelToggleInit shows nothing while
    // tutorialEnabled is false.
    tutorialEnabled = SceneFlowState::islandTutorialEnableState && !controller->validTemplateNameList.empty();
    if (IslandTutorialHint* hint = tutorialHint.get()) hint->TutorialCanvasInit(tutorialEnabled);
}

void IslandUIController::TutorialCandidateModelToggleInit() {
    IslandTutorialHint* hint = tutorialHint.get();
    if (!tutorialEnabled || !hint || controller->validTemplateNameList.empty()) return;
    // The hint goes to the first name in the controller's list, and the event is sent only if
    // ShowOver found a row for it.
    ItemData* item = candidates.GetItemDataByName(controller->validTemplateNameList.front());
    if (item && hint->ShowOver(*item)) TGAEvent::TrackIslandTutorialEvent("S04");
}

bool IslandUIController::OnTutorialCandidateModelToggleChanged(const std::string& name, bool on) {
    if (on) {
        if (!candidates.GetItemDataByName(name)) return false;
        OnCandidateModelToggleSelected(name);
    }
    // A successful choice above has already cleared tutorialEnabled and sent the event, so this
    // check keeps it from being sent twice. Turning the copy off skips the choice and ends the
    // tutorial here.
    if (tutorialEnabled) TGAEvent::TrackIslandTutorialEvent("S05");
    SceneFlowState::islandTutorialEnableState = false;
    tutorialEnabled = false;
    return true;
}

void IslandUIController::OnAddCoinButtonClick() {
    if (CoinManager* coins = CoinManager::Instance) coins->GetCoin(50);
}

// ---------------------------------------------------------------- thumbnail bar

void IslandUIController::ChildIslandThumbnailListInit() {
    engine::GameObject* bar = islandThumbnailGroup.get();
    // Cards that exist already are kept, so calling this again adds no duplicates.
    if (!bar || !thumbnails.empty()) return;
    engine::Ref<IslandUIController> self(this);
    for (int i = 0; i < IslandController::kTotalIslandNum; ++i) {
        auto* t = engine::Resources::Instantiate<IslandThumbnail>(IslandThumbnail::kTemplate, &bar->transform());
        if (!t) continue;
        t->gameObject().SetName("Island" + std::to_string(i));
        // Island 0 sits at y 100 and island 1 at -100.
        t->GetComponent<engine::RectTransform>()->SetAnchoredPosition({0, 100.0f - 200.0f * float(i)});
        t->islandIndex = i;
        t->Init();
        ui_kit::OnClick(t->selfButton.get(), [self, i] {
            SoundsManager::PlayButtonClick();
            if (IslandUIController* u = self.get()) u->SelectIslandThumbnail(i);
        });
        thumbnails.emplace_back(t);
    }
}

// Selects a card, moves the marker to it and asks the scene to switch. Choosing the current island
// again changes nothing.
void IslandUIController::SelectIslandThumbnail(int index) {
    if (index == currentSelectedIndex || index < 0 || index >= int(thumbnails.size())) return;
    // The first selection, at the scene start, skips this check because there is no island to
    // leave yet. Later ones are refused here before any card changes, so the bar keeps matching
    // the island shown.
    if (currentSelectedIndex >= 0 && scene && !scene->CheckSwitchIslandEnableState()) return;
    const bool first = currentSelectedIndex < 0;
    currentSelectedIndex = index;
    for (auto& t : thumbnails)
        if (t) t->SetState(t->islandIndex == index ? 1 : 0);
    if (engine::RectTransform* logo = selectedLogo.get()) {
        IslandThumbnail* chosen = thumbnails[size_t(index)].get();
        engine::RectTransform* target = chosen ? chosen->GetComponent<engine::RectTransform>() : nullptr;
        if (target) {
            // On the first selection the marker is put straight on its card; afterwards it glides
            // there in half a second.
            if (first) logo->SetAnchoredPosition(target->anchoredPosition());
            else {
                engine::Ref<engine::RectTransform> l(logo);
                engine::Tween::To([l] { return l ? l->anchoredPosition() : engine::Vector2{}; },
                                  [l](engine::Vector2 p) {
                                      if (engine::RectTransform* r = l.get()) r->SetAnchoredPosition(p);
                                  },
                                  target->anchoredPosition(), 0.5f)
                    .SetEase(engine::Ease::InQuad)
                    .SetTarget(logo);
            }
        }
    }
    if (scene) scene->SwitchIsland(index);
}

// The current card keeps state 1 even while switching is not possible. With island 0 selected and
// switching barred, card 0 gets 1 and card 1 gets 2; once it is allowed again card 1 returns to 0.
void IslandUIController::SetIslandThumbnailState() {
    const bool allowed = !scene || scene->CheckSwitchIslandEnableState();
    for (auto& t : thumbnails)
        if (t) t->SetState(t->islandIndex == currentSelectedIndex ? 1 : allowed ? 0 : 2);
}

void IslandUIController::Update() {
    // The bottom bar shows exactly in its panel state (a selection takes it away).
    const bool capturing = scene && scene->captureShareState;
    if (engine::GameObject* bar = bottomRedidentOperationPanel.get())
        if (bar->activeSelf() && (controller->currentPanelState != 1 || capturing)) bar->SetActive(false);
    const bool allowed = !scene || scene->CheckSwitchIslandEnableState();
    // The permission is polled each frame, but the cards are redrawn only when it changes. The
    // flag starts as true, which matches the unlocked cards SelectIslandThumbnail leaves behind.
    if (allowed != islandSwitchEnableState) {
        islandSwitchEnableState = allowed;
        SetIslandThumbnailState();
    }
}

}  // namespace kiln

namespace kiln {

// ---------------------------------------------------------------- help overlay

void IslandUIController::OnOperationInstructionButtonClick() {
    // The routine keeps this button disabled while it runs, so a press in the middle of opening or
    // closing does not start a second run.
    if (engine::Button* b = operationInstructionButton.get(); b && !b->interactable()) return;
    StartCoroutine(InstructionRoutine());
}

// One routine both opens and closes the overlay, chosen by operationInstructionAppearState. The
// references are read again after each wait, since the objects may be gone by then.
engine::Routine IslandUIController::InstructionRoutine() {
    if (engine::Button* b = operationInstructionButton.get()) b->SetInteractable(false);
    engine::Button* close = closeOperationInstructionButton.get();
    engine::GameObject* overlay = operationInstruction.get();
    if (!operationInstructionAppearState) {
        if (overlay) overlay->SetActive(true);
        operationInstructionAppearState = true;
        // The close button stays disabled for the first 0.4 seconds, so the overlay cannot be
        // dismissed while it is still appearing.
        if (close) close->SetInteractable(false);
        co_await engine::WaitForSeconds(0.4f);
        if ((close = closeOperationInstructionButton.get())) close->SetInteractable(true);
    } else {
        if (close) close->SetInteractable(false);
        if (overlay)
            if (auto* animator = overlay->GetComponent<engine::Animator>()) animator->SetTrigger("Close");
        // The overlay stays active for 0.3 seconds after the trigger, leaving the closing
        // animation time to play; deactivating it at once would cut that off.
        co_await engine::WaitForSeconds(0.3f);
        if ((overlay = operationInstruction.get())) overlay->SetActive(false);
        operationInstructionAppearState = false;
    }
    if (engine::Button* b = operationInstructionButton.get()) b->SetInteractable(true);
}

}  // namespace kiln
