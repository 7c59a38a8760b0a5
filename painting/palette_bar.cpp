// The palette bar along the bottom of the painting screen (one toggle per colour the model
// uses, with its number), the remaining panel of the selected colour, the highlight of the
// selected colour's voxels, the finished marks, the choice of the next unfinished colour, and
// the colour switches (a colour number shown in one of the 72 switch colours instead).
#include <string>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/ui_image.h"
#include "painting/color_toggle.h"
#include "painting/game_controller.h"
#include "painting/mir_color_util.h"
#include "painting/paint_data_io.h"
#include "painting/switch_color_bar_controller.h"
#include "painting/voxel_materials.h"
#include "shell/res_mgr.h"
#include "shell/sounds_manager.h"
#include "shell/ui_controller.h"

namespace kiln {

namespace {

constexpr const char* kPlaneName = "Plane";
constexpr const char* kResetToggleName = "Toggle";
// Numbers on very light colours are drawn dark.
constexpr engine::Color kDarkLabel{79 / 255.0f, 79 / 255.0f, 79 / 255.0f, 1};

engine::Animator* PanelAnimator(engine::GameObject* panel) {
    return panel ? panel->GetComponent<engine::Animator>() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- lookups

ColorToggle* GameController::ToggleOf(int colorIndex) const {
    engine::RectTransform* content = bottomContent.get();
    if (!content || colorIndex < 0) return nullptr;
    engine::Transform* t = content->transform().FindChild(std::to_string(colorIndex));
    return t ? t->gameObject().GetComponent<ColorToggle>() : nullptr;
}

std::vector<ColorToggle*> GameController::PaletteToggles() const {
    std::vector<ColorToggle*> out;
    if (engine::RectTransform* content = bottomContent.get())
        for (engine::Transform* child : content->transform().children())
            if (ColorToggle* t = child->gameObject().GetComponent<ColorToggle>()) out.push_back(t);
    return out;
}

bool GameController::IsColorSwitched(int colorIndex) const {
    auto it = voxelDataModel->switchColorInfo.find(colorIndex);
    return it != voxelDataModel->switchColorInfo.end() && it->second >= 0 &&
           it->second < MirColorUtil::kSwitchPaletteSize;
}

engine::Color GameController::DisplayColor(int colorIndex) const {
    auto it = voxelDataModel->switchColorInfo.find(colorIndex);
    if (it != voxelDataModel->switchColorInfo.end() && it->second >= 0 && it->second < MirColorUtil::kSwitchPaletteSize)
        return MirColorUtil::SwitchColor(it->second);
    if (colorIndex < 0 || colorIndex > 255) return engine::Color::white();
    return (*voxelDataModel->palette)[size_t(colorIndex)];
}

// ---------------------------------------------------------------- building the bar

void GameController::SetupSwitchColorPalette(const Palette& colors) {
    engine::RectTransform* content = bottomContent.get();
    if (!content) return;
    engine::ToggleGroup* group = content->gameObject().GetComponent<engine::ToggleGroup>();
    // The old toggles leave the bar and the group at once; the objects go at the frame's end.
    {
        std::vector<engine::Transform*> old(content->transform().children().begin(),
                                            content->transform().children().end());
        for (engine::Transform* t : old) {
            if (auto* toggle = t->gameObject().GetComponent<engine::Toggle>()) {
                toggle->onValueChanged.RemoveAllListeners();
                toggle->SetGroup(nullptr);
            }
            t->SetParent(nullptr, false);
            t->gameObject().SetActive(false);
            engine::Destroy(&t->gameObject());
        }
    }
    // A toggle per used colour, in the palette's order:
    const UsedPalette& used = *voxelDataModel->usedPallate;
    int count = 0;
    for (size_t i = 1; i <= used.size(); ++i) {
        const int c = used[i - 1];
        if (c < 0 || c > 255) continue;
        engine::GameObject* go = colorToggleTemplate.Instantiate(&content->transform());
        if (!go) {
            engine::Log::Error("[GameController] The colour toggle template is missing");
            break;
        }
        // named after its colour index,
        go->SetName(std::to_string(c));
        ColorToggle* view = go->GetComponent<ColorToggle>();
        if (!view) view = go->AddComponent<ColorToggle>();
        view->Bind();
        // in its colour,
        const engine::Color colour = colors[size_t(c)];
        view->SetColor(colour);
        if (engine::Text* label = view->label.get()) label->text = std::to_string(i);
        // or in its switch colour when recoloured,
        if (IsColorSwitched(c)) {
            const engine::Color sw = DisplayColor(c);
            if (engine::UiImage* ind = restColorIndicator.get()) ind->color = sw;
            view->SetColor(sw);
        }
        // its number in the ink that contrasts more with it (dark or white),
        const engine::Color ink = MirColorUtil::ReadableInk(colour, kDarkLabel, engine::Color::white());
        if (engine::Text* label = view->label.get()) label->color = ink;
        if (engine::UiImage* mark = view->complete.get()) mark->color = ink;
        // under the bar's content,
        if (go->transform().parent() != &content->transform()) go->transform().SetParent(&content->transform(), false);
        go->transform().SetLocalScale({1, 1, 1});
        engine::Toggle* toggle = view->toggle.get();
        if (toggle && group) toggle->SetGroup(group);
        // with the finished mark of a finished colour,
        const bool finished = voxelDataModel->IsColorFinished(c);
        if (engine::UiImage* mark = view->complete.get()) mark->gameObject().SetActive(finished);
        if (engine::Text* label = view->label.get()) label->SetEnabled(!finished);
        // in its first look, listening to the group.
        SetToogleInitAniamtionState(*view);
        if (toggle) {
            engine::Ref<ColorToggle> ref(view);
            toggle->onValueChanged.AddListener([this, ref](bool on) {
                if (ColorToggle* t = ref.get()) OnColorToggleValueChanged(*t, on);
            });
            toggle->SetIsOn(false);
        }
        ++count;
    }
    // The content is as wide as the toggles.
    content->SetSizeDelta({kToggleStride * float(count) + kBarMargin, content->sizeDelta().y});
    // Colours with nothing to paint count as finished.
    for (int c = 0; c < 256; ++c)
        if ((*voxelDataModel->colorCountArray)[size_t(c)] == 0) SetColorToggleOK(c, true);
    // The first toggle starts on.
    if (group) group->SetAllTogglesOff();
    bool first = true;
    for (ColorToggle* t : PaletteToggles()) {
        if (engine::Toggle* toggle = t->toggle.get()) toggle->SetIsOn(first);
        first = false;
    }
    // The selected colour is lit on the model and on the switch bar.
    HilightCurrentColor();
    HighlightCurrentSwitchColor();
    // The remaining panel shows the selected colour's count and colour.
    if (engine::Text* label = restLabel.get()) label->text = std::to_string(GetCurrentRestColorCount());
    if (engine::UiImage* ind = restColorIndicator.get(); ind && currentColorIndex >= 0 && currentColorIndex < 256)
        ind->color = DisplayColor(currentColorIndex);
}

void GameController::UpdateColorBarBackgroundColor() {
    for (ColorToggle* t : PaletteToggles())
        if (IsColorSwitched(t->colorIndex())) t->SetColor(DisplayColor(t->colorIndex()));
}

void GameController::SetToogleInitAniamtionState(ColorToggle& view) {
    const int c = view.colorIndex();
    const bool finished = voxelDataModel->IsColorFinished(c);
    const bool on = view.toggle && view.toggle->isOn();
    if (IsColorSwitched(c) && finished) view.Play(ColorToggle::kCompleteUnSelectedState);
    else if (finished) view.Play(on ? ColorToggle::kNumberConvertCompleteState : ColorToggle::kCompleteUnSelectedState);
    else view.Play(ColorToggle::kNumberUnSelectedState);
}

// ---------------------------------------------------------------- selection

void GameController::OnColorToggleValueChanged(ColorToggle& view, bool isOn) {
    const int c = view.colorIndex();
    // A click and the hint marker goes.
    SoundsManager::PlaySwitchColor();
    StopPool(kHintPool);
    const bool finished = voxelDataModel->IsColorFinished(c);
    if (isOn) {
        // Turned on: this colour is selected and lit,
        currentColorIndex = c;
        HilightCurrentColor();
        HighlightCurrentSwitchColor();
        // the bucket mode ends,
        if (IsToolActive(ToolKind::Bucket)) {
            tools().ExitBucketMode();
            SelectColorToggle(c);
        }
        // the remaining panel follows it,
        if (engine::Text* label = restLabel.get()) label->text = std::to_string(GetCurrentRestColorCount());
        if (engine::UiImage* ind = restColorIndicator.get()) ind->color = DisplayColor(c);
        view.SetBorderShown(true);
        // and a finished colour hides the panel and the hint.
        engine::GameObject* panel = restColorPanel.get();
        if (finished) {
            if (panel) panel->SetActive(false);
            SetHintButtonInteractable(false);
            view.Play(ColorToggle::kCompleteSelectedState);
        } else {
            if (panel) panel->SetActive(true);
            if (engine::Animator* a = PanelAnimator(panel)) a->Play("RestPanelDefaultAni", -1, 0.0f);
            SetHintButtonInteractable(true);
            view.Play(ColorToggle::kNumberSelectedState);
        }
    } else {
        // Turned off: the toggle's unselected look.
        view.SetBorderShown(false);
        view.Play(finished ? ColorToggle::kCompleteUnSelectedState : ColorToggle::kNumberUnSelectedState);
    }
}

void GameController::HilightCurrentColor() {
    engine::GameObject* root = modelRoot.get();
    if (!root) return;
    const bool all = currentColorIndex == kToolModeColorIndex;
    for (engine::Transform* child : root->transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (go.layer() != modelLayer) continue;
        const auto* voxel = go.GetComponent<MVVoxModelVoxel>();
        if (!voxel) continue;
        VoxelLook::SetHighlight(go, all || int(voxel->voxel.colorIndex) == currentColorIndex);
    }
}

void GameController::HighlightCurrentSwitchColor() {
    auto it = voxelDataModel->switchColorInfo.find(currentColorIndex);
    if (it == voxelDataModel->switchColorInfo.end()) return;
    const std::string k = std::to_string(it->second);
    engine::GameObject* panel = switchColorPanel.get();
    if (!panel) return;
    for (engine::Toggle* toggle : panel->GetComponentsInChildren<engine::Toggle>(true)) {
        const std::string_view name = toggle->gameObject().name().view();
        if (name == kResetToggleName) continue;
        toggle->SetIsOnWithoutNotify(name == k);
    }
}

void GameController::SetColorToggleOK(int colorIndex, bool ok) {
    ColorToggle* view = ToggleOf(colorIndex);
    if (!view) return;
    if (engine::Text* label = view->label.get()) label->gameObject().SetActive(!ok);
    if (engine::UiImage* mark = view->complete.get()) mark->gameObject().SetActive(ok);
}

void GameController::UpdateCompleteStateForCurrentToggle() {
    if (!IsTutorialComplete() || !voxelDataModel->IsColorFinished(currentColorIndex)) return;
    if (ColorToggle* view = ToggleOf(currentColorIndex)) view->Play(ColorToggle::kCompleteSelectedState);
    if (engine::Animator* a = PanelAnimator(restColorPanel.get())) a->Play("Disappear", -1, 0.0f);
    SetHintButtonInteractable(false);
    if (engine::Button* b = switchColorButton.get()) b->SetInteractable(true);
}

engine::Routine GameController::SelectNextColorRoutine(bool tipEnable) {
    // The first colour with voxels left (a picture skips its background colour 0).
    const int first = is2DMode ? 1 : 0;
    int found = -1;
    for (int c = first; c < 256; ++c)
        if ((*voxelDataModel->colorCountArray)[size_t(c)] > 0) {
            found = c;
            break;
        }
    if (found < 0) co_return;
    // It gets selected.
    lastSelectIndex = found;
    engine::Ref<ColorToggle> previous(ToggleOf(currentColorIndex));
    engine::Ref<ColorToggle> next(SelectColorToggleByColorIndex(found));
    // Without the hint animation that is all.
    if (!tipEnable) co_return;
    // The hint flies from the old toggle's look to the new one's.
    UIController* ui = UIController::Instance;
    engine::GameObject* group = inGameGroup.get();
    if (!ui || !ui->nextColorHintTemplate.valid()) co_return;
    engine::GameObject* hintObject = ui->nextColorHintTemplate.Instantiate(group ? &group->transform() : nullptr);
    if (!hintObject) co_return;
    engine::Ref<engine::GameObject> hintRef(hintObject);
    hintObject->transform().SetLocalScale({1.5f, 1.5f, 1.5f});
    hintObject->transform().SetLocalPosition({0, 0, 0});
    ColorToggle* hint = hintObject->GetComponent<ColorToggle>();
    if (!hint) hint = hintObject->AddComponent<ColorToggle>();
    hint->Bind();
    if (ColorToggle* p = previous.get()) hint->Copy(*p, /*withLabel=*/false);
    co_await engine::WaitForSeconds(0.28f);
    if (!hintRef) co_return;
    if (ColorToggle* n = next.get()) hint->Copy(*n, /*withLabel=*/true);
    co_await engine::WaitForSeconds(0.85f);
    if (engine::GameObject* h = hintRef.get()) engine::Destroy(h);
}

ColorToggle* GameController::SelectColorToggleByColorIndex(int colorIndex) {
    ColorToggle* view = ToggleOf(colorIndex);
    if (view)
        if (engine::Toggle* toggle = view->toggle.get()) toggle->SetIsOn(true);
    return view;
}

void GameController::SelectColorToggle(int colorIndex) {
    ColorToggle* selected = ToggleOf(colorIndex);
    if (selected)
        if (engine::Toggle* toggle = selected->toggle.get()) toggle->SetIsOn(true);
    for (ColorToggle* t : PaletteToggles())
        if (t != selected)
            if (engine::Toggle* toggle = t->toggle.get()) toggle->SetIsOn(false);
}

// ---------------------------------------------------------------- colour switches

void GameController::LoadSwitchColorCount() {
    const std::string key = PaintDataIO::ModelName(currentFilename) + "_switchCount";
    voxelDataModel->switchColorCount = engine::PlayerPrefs::GetInt(key, voxelDataModel->DefaultSwitchColorCount);
}

void GameController::OnSwitchColorButtonClick() {
    SoundsManager::PlayButtonClick();
    const bool wasOpen = switchColorPanelDisplayed;
    if (engine::UiImage* icon = switchColorButtonIcon.get(); icon && ResMgr::Instance) {
        auto sprite = wasOpen ? ResMgr::Instance->switchColorUnactiveSprite : ResMgr::Instance->switchColorActiveSprite;
        if (sprite) {
            icon->sprite = sprite;
            icon->SetNativeSize();
        }
    }
    OpenSwitchColorPannel(!wasOpen);
    const bool enable = !(voxelDataModel->IsAllColorFinished() || switchColorPanelDisplayed);
    tools().SetPropertyTutorialEnable(enable);
}

void GameController::OpenSwitchColorPannel(bool state) {
    if (engine::GameObject* panel = switchColorPanel.get()) panel->SetActive(true);
    SwitchColorBarController* bar = switchColorBarController.get();
    if (state) {
        if (bar) bar->Show();
        switchColorPanelDisplayed = true;
        HighlightCurrentSwitchColor();
    } else {
        if (bar) bar->Hide();
        switchColorPanelDisplayed = false;
    }
}

void GameController::OnSelectSwitchColor(const engine::Color& colour, int k) {
    const int s = currentColorIndex;
    // No colour is selected while a tool mode is on: there is nothing to recolour.
    if (s < 0 || s > 255) return;
    // The colour's voxels take the switch colour.
    ReplaceVoxelColor(s, colour);
    // Whether the colour really changes.
    bool changed = true;
    auto it = voxelDataModel->switchColorInfo.find(s);
    if (it != voxelDataModel->switchColorInfo.end()) {
        changed = it->second != k;
        if (ColorToggle* view = ToggleOf(s)) view->SetColor(colour);
    } else {
        StartCoroutine(SwitchColorToggleRoutine(s, colour));
    }
    // The switch is kept and the colour lit again.
    voxelDataModel->switchColorInfo[s] = k;
    HilightCurrentColor();
    if (engine::UiImage* ind = restColorIndicator.get()) ind->color = colour;
    // A change is reported and counted against the allowance.
    if (changed) {
        analytics().TrackEvent("use_color");
        analytics().ToolEvent("03");
    }
}

engine::Routine GameController::SwitchColorToggleRoutine(int colorIndex, engine::Color colour) {
    co_await engine::WaitForSeconds(0.2f);
    if (ColorToggle* view = ToggleOf(colorIndex)) view->SetColor(colour);
}

void GameController::OnResetToggleValueChanged(bool isOn) {
    if (!isOn) return;
    if (voxelDataModel->switchColorInfo.count(currentColorIndex) == 0) return;
    ResetSwitchColor(currentColorIndex);
    HilightCurrentColor();
}

void GameController::ResetSwitchColor(int index) {
    if (index < 0 || index >= int(voxelDataModel->palette->size())) return;
    const engine::Color p = (*voxelDataModel->palette)[size_t(index)];
    // The palette colour with the voxels' own corner shading, as they were before the switch.
    if (engine::GameObject* root = modelRoot.get())
        for (engine::Transform* child : root->transform().children()) {
            engine::GameObject& go = child->gameObject();
            if (go.name() == kPlaneName) continue;
            const auto* voxel = go.GetComponent<MVVoxModelVoxel>();
            if (!voxel || int(voxel->voxel.colorIndex) != index) continue;
            if (is2DMode) VoxelLook::SetVertexColor(go, p);
            else if (voxelDataModel->voxels)
                VoxelLook::SetShadedColor(go, p, MVImporter::ShadeAt(*voxelDataModel->voxels, voxel->voxel.x,
                                                                     voxel->voxel.y, voxel->voxel.z, p));
        }
    if (engine::UiImage* ind = restColorIndicator.get()) ind->color = p;
    voxelDataModel->switchColorInfo.erase(index);
    if (ColorToggle* view = ToggleOf(currentColorIndex)) view->SetColor(p);
}

void GameController::ReplaceVoxelColor(int index, const engine::Color& colour) {
    engine::GameObject* root = modelRoot.get();
    if (!root) return;
    for (engine::Transform* child : root->transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (go.name() == kPlaneName) continue;
        const auto* voxel = go.GetComponent<MVVoxModelVoxel>();
        if (voxel && int(voxel->voxel.colorIndex) == index) VoxelLook::SetVertexColor(go, colour);
    }
}

}  // namespace kiln
