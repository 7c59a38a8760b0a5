#pragma once
// The word bubbles of the tool panel (one per scene, PropertyManager::Instance): while the
// player hesitates, a bubble suggests a tool. Types: 0 none, 1 general, 2 bomb, 3 bucket,
// 4 hint; at most one shows at a time and two are at least propTutorialIntervalTime apart.
//
//   general   no touch for noOperationThresholdTime; it goes overAllTutorialCountDownThresholdTime
//             after the next touch
//   bucket    the selected colour still has bucketTutorialVoxelNumThreshold voxels or more
//   bomb      no painting for noPaintingThresholdTime and every unfinished colour has more than
//             bombHintTutorialVoxelNumThreshold voxels left; otherwise (outside the AR preview)
//   hint      the hint bubble
//
// The bomb, bucket and hint bubbles go after singlePropTutorialLifeTime ("normal_end"), any
// bubble goes when a tool button is pressed (ToolPanelAnimReset, "click_end"); each start and
// end is reported with the bubble's index (0 general, 1 bomb, 2 bucket, 3 hint). The clock
// propertyTutorialTimer runs by the frame time while its enable state is on (off while the
// application is paused); nothing runs in the first-run tutorial or while
// propertyTutorialEnable is off.
#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace kiln {

class PropertyManager : public engine::Component {
public:
    static inline PropertyManager* Instance = nullptr;

    enum Type : int { kNone = 0, kOverAll = 1, kBomb = 2, kBucket = 3, kHint = 4 };

    engine::Ref<engine::GameObject> overAllWordBubble;
    engine::Ref<engine::GameObject> bombWordBubble;
    engine::Ref<engine::GameObject> bucketWordBubble;
    engine::Ref<engine::GameObject> hintWordBubble;
    // The tool panel's animator; it plays toolPanelAnimStateNameArray[type].
    engine::Ref<engine::Animator> toolPanelAnimator;
    std::array<std::string, 5> toolPanelAnimStateNameArray{"Idle", "OverAll", "Bomb", "Bucket", "Hint"};

    int bombHintTutorialVoxelNumThreshold = 10;
    int bucketTutorialVoxelNumThreshold = 100;
    float propTutorialIntervalTime = 20;
    float overAllTutorialCountDownThresholdTime = 5;
    float noOperationThresholdTime = 15;
    float singlePropTutorialLifeTime = 10;
    float noPaintingThresholdTime = 10;
    float propertyTutorialTimer = 0;
    bool propertyTutorialTimerEnableState = true;
    bool propertyTutorialEnable = true;
    bool overAllTutorialEnable = true;
    bool bombHintTutorialEnable = true;
    bool bucketTutorialEnable = true;
    int currentPropertyTutorialType = kNone;
    float noOperationTimer = 0;
    float lastTutorialEndTime = 0;
    float lastPaintingTime = 0;

    // What the bubbles read from the scene. Unset entries read the painting controller
    // (GameController::instance) and the touch input.
    struct Sources {
        std::function<bool()> isInTutorial;
        std::function<bool()> anyTouch;
        // Voxels left of the selected colour (0 while a tool mode is on).
        std::function<int()> currentRestCount;
        // Every unfinished colour has more than `threshold` voxels left.
        std::function<bool(int threshold)> everyUnfinishedColorAbove;
        std::function<bool()> isARPreviewActive;
    };
    Sources sources;

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    void RecordLastPaintingTime();
    // A tool button was pressed: the bubble that shows goes ("click_end"); the panel goes idle.
    void ToolPanelAnimReset();
    void SetPropertyTutorialTimerEnableState(bool state);
    // Shows the bubble of `type` (0: none) and plays its panel state.
    void ToolPanelAnimStateSwitch(int type);
    // Turns the bubbles on or off; off also resets the panel.
    void SetPropertyTutorialEnable(bool enable);

    // The bubble object of a type (null for 0).
    engine::GameObject* Bubble(int type) const;

private:
    bool GapPassed() const { return propertyTutorialTimer - lastTutorialEndTime >= propTutorialIntervalTime; }
    void Show(int type);
    void End(const char* behaviour);
    void ScheduleEnd(float seconds);
    engine::Routine EndAfter(float seconds, unsigned token);

    bool IsInTutorial() const;
    bool AnyTouch() const;
    int CurrentRestCount() const;
    bool EveryUnfinishedColorAbove(int threshold) const;
    bool IsARPreviewActive() const;

    unsigned endToken_ = 0;
    bool overAllEndScheduled_ = false;
};

}  // namespace kiln
