/*
 * Each frame this advances a clock and tests the three bubble rules in a fixed order. Showing a
 * bubble sets the current type at once, which makes the later rules of the same frame fail, so two
 * never start together. Ending one goes through End, whether a timed routine or a button press
 * asks for it, and that restores the rule's enable flag and starts the gap before the next bubble.
 * A token tells a timed end whether its bubble is still the one showing.
 */
#include "tools/property_manager.h"

#include "core/voxel_data_model.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/animator.h"
#include "painting/game_controller.h"
#include "host/tga_event.h"

namespace kiln {

void PropertyManager::Awake() { engine::RegisterSingleton(this, Instance); }

void PropertyManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// ---------------------------------------------------------------- what the bubbles read

bool PropertyManager::IsInTutorial() const {
    // A source that is set replaces the scene entirely, here and in the readers below; the
    // controller is then not consulted.
    if (sources.isInTutorial) return sources.isInTutorial();
    const GameController* gc = GameController::instance;
    return gc && gc->isInTutorial;
}

bool PropertyManager::AnyTouch() const {
    if (sources.anyTouch) return sources.anyTouch();
    return engine::Input::touchCount() > 0;
}

int PropertyManager::CurrentRestCount() const {
    if (sources.currentRestCount) return sources.currentRestCount();
    const GameController* gc = GameController::instance;
    return gc ? gc->GetCurrentRestColorCount() : 0;
}

bool PropertyManager::EveryUnfinishedColorAbove(int threshold) const {
    if (sources.everyUnfinishedColorAbove) return sources.everyUnfinishedColorAbove(threshold);
    const GameController* gc = GameController::instance;
    if (!gc) return false;
    const ColorCounts& counts = *gc->voxelDataModel->colorCountArray;
    // Finished colours (0 left) are skipped. With a threshold of 10, a colour with 10 left fails
    // the test and one with 11 passes; when no colour is unfinished the answer is true.
    for (int32_t left : counts)
        if (left > 0 && left <= threshold) return false;
    return true;
}

bool PropertyManager::IsARPreviewActive() const {
    if (sources.isARPreviewActive) return sources.isARPreviewActive();
    const GameController* gc = GameController::instance;
    return gc && gc->IsARPreviewActive();
}

// ---------------------------------------------------------------- every frame

void PropertyManager::Update() {
    // Returning before the clock moves means that time spent here counts towards no threshold.
    if (IsInTutorial() || !propertyTutorialEnable) return;
    const float dt = engine::Time::deltaTime();
    if (propertyTutorialTimerEnableState) propertyTutorialTimer += dt;

    // 1. The general bubble.
    if (AnyTouch()) {
        noOperationTimer = 0;
        // The flag allows one timed end per showing, so further touches neither start more
        // routines nor extend the time.
        if (currentPropertyTutorialType == kOverAll && !overAllEndScheduled_) {
            overAllEndScheduled_ = true;
            ScheduleEnd(overAllTutorialCountDownThresholdTime);
        }
    } else if (overAllTutorialEnable && propertyTutorialTimerEnableState) {
        noOperationTimer += dt;
        if (noOperationTimer >= noOperationThresholdTime && GapPassed() && currentPropertyTutorialType == kNone) {
            Show(kOverAll);
            // The rule stays off until End turns it on again.
            overAllTutorialEnable = false;
            noOperationTimer = 0;
        }
    }
    // 2. The bucket bubble.
    if (bucketTutorialEnable && currentPropertyTutorialType == kNone &&
        CurrentRestCount() >= bucketTutorialVoxelNumThreshold && GapPassed()) {
        Show(kBucket);
        bucketTutorialEnable = false;
        // This must follow Show, so that the wait belongs to the bubble now on screen.
        ScheduleEnd(singlePropTutorialLifeTime);
    }
    // 3. The bomb or the hint bubble.
    if (bombHintTutorialEnable && propertyTutorialTimer - lastPaintingTime >= noPaintingThresholdTime && GapPassed() &&
        currentPropertyTutorialType == kNone) {
        // If neither bubble fits, the type stays kNone and the enable flag stays set, so the rule
        // is tried again next frame.
        int type = kNone;
        if (EveryUnfinishedColorAbove(bombHintTutorialVoxelNumThreshold)) type = kBomb;
        else if (!IsARPreviewActive()) type = kHint;
        if (type != kNone) {
            Show(type);
            bombHintTutorialEnable = false;
            ScheduleEnd(singlePropTutorialLifeTime);
        }
    }
}

void PropertyManager::OnApplicationPause(bool paused) { SetPropertyTutorialTimerEnableState(!paused); }

// ---------------------------------------------------------------- showing and ending

engine::GameObject* PropertyManager::Bubble(int type) const {
    switch (type) {
        case kOverAll: return overAllWordBubble.get();
        case kBomb: return bombWordBubble.get();
        case kBucket: return bucketWordBubble.get();
        case kHint: return hintWordBubble.get();
        default: return nullptr;
    }
}

void PropertyManager::ToolPanelAnimStateSwitch(int type) {
    if (type < 0 || type >= int(toolPanelAnimStateNameArray.size())) return;
    // Only objects whose active state differs are touched; type 0 matches none of them and hides
    // all four.
    for (int t = kOverAll; t <= kHint; ++t)
        if (engine::GameObject* b = Bubble(t); b && b->activeSelf() != (t == type)) b->SetActive(t == type);
    if (engine::Animator* a = toolPanelAnimator.get()) a->Play(toolPanelAnimStateNameArray[size_t(type)], -1, 0.0f);
}

void PropertyManager::Show(int type) {
    currentPropertyTutorialType = type;
    overAllEndScheduled_ = false;
    ToolPanelAnimStateSwitch(type);
    // Reported indices start at the general bubble, so the type is shifted by one: kBucket (3) is
    // sent as 2.
    TGAEvent::TrackPropertyTutorialEvent(type - 1, "start");
}

void PropertyManager::End(const char* behaviour) {
    // The type is kept in a local because the field is cleared before the flags and the report
    // need it.
    const int type = currentPropertyTutorialType;
    if (type == kNone) return;
    ++endToken_;  // a pending timed end no longer applies
    overAllEndScheduled_ = false;
    currentPropertyTutorialType = kNone;
    // Only the rule that showed this bubble is enabled again; bomb and hint share one flag.
    if (type == kOverAll) overAllTutorialEnable = true;
    else if (type == kBucket) bucketTutorialEnable = true;
    else bombHintTutorialEnable = true;
    // The gap runs from the end of a bubble: one that ends at 50 on the clock blocks the next
    // until 70 with the default interval.
    lastTutorialEndTime = propertyTutorialTimer;
    ToolPanelAnimStateSwitch(kNone);
    TGAEvent::TrackPropertyTutorialEvent(type - 1, behaviour);
}

// The token is passed by value as it stands now. If it is 3 here and a click ends the bubble, it
// becomes 4 and the routine wakes to do nothing.
void PropertyManager::ScheduleEnd(float seconds) { StartCoroutine(EndAfter(seconds, endToken_)); }

engine::Routine PropertyManager::EndAfter(float seconds, unsigned token) {
    // This wait does not read propertyTutorialTimer, so switching that clock off does not hold it
    // back.
    co_await engine::WaitForSeconds(seconds);
    if (token == endToken_) End("normal_end");
}

void PropertyManager::ToolPanelAnimReset() {
    // End plays the idle state itself; the other branch plays it when no bubble is showing.
    if (currentPropertyTutorialType != kNone) End("click_end");
    else ToolPanelAnimStateSwitch(kNone);
}

void PropertyManager::RecordLastPaintingTime() { lastPaintingTime = propertyTutorialTimer; }

void PropertyManager::SetPropertyTutorialTimerEnableState(bool state) { propertyTutorialTimerEnableState = state; }

void PropertyManager::SetPropertyTutorialEnable(bool enable) {
    propertyTutorialEnable = enable;
    // A bubble closed this way is also reported as "click_end".
    if (!enable) ToolPanelAnimReset();
}

}  // namespace kiln
