#pragma once
// The prize wheel of the "Spin" scene. The wheel turns about its z axis for two seconds along
// its curve; the pointer's 2D trigger remembers the last segment whose collider entered it, and
// that segment's name says the prize ("Thks" nothing, "Hint_<n>" n hints, "Bomb_<n>" n bombs).
// A second after the wheel stops the bonus dialog shows the prize; collecting it (or closing
// the wheel) tells the host whether the wheel was spun and returns to "Home".
//
//   Canvas/Wheel/Segments/<name>/Trigger    a segment and its trigger shape
//   Canvas/Pointer                           SpinResult
//   Canvas/SpinButton, Canvas/Close          spin, close
//   SpinBonusDialog/Panel/Receive            collect
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class Button;
class Canvas;
class Collider2D;
class GameObject;
class Sprite;
class Text;
class UiImage;
}  // namespace engine

namespace kiln {

// A segment's prize by its object's name: type 0 nothing, 1 hints, 2 bombs, -1 unknown; the
// count text after the "_" (empty for "Thks" and unknown names).
struct SpinPrize {
    int type = -1;
    std::string count;
    static SpinPrize FromSegmentName(const std::string& name);
};

class SpinResult : public engine::Component {
public:
    engine::Ref<engine::GameObject> bonusResult;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

class SpinBonusDialog : public engine::Component {
public:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::GameObject> title;
    engine::Ref<engine::UiImage> bonusImage;
    std::shared_ptr<engine::Sprite> bombSprite;
    std::shared_ptr<engine::Sprite> hintSprite;  // the default prize picture
    engine::Ref<engine::Button> receiveBtn;
    engine::Ref<engine::Text> receiveText;
    engine::Ref<engine::GameObject> thankTitleText;
    engine::Ref<engine::GameObject> bonus;
    engine::Ref<engine::GameObject> notRewardImage;
    engine::Ref<engine::Animator> animator;
    float outClipLength = 0.3f;  // the length of the "Out" state's clip
    int type = -1;
    std::string count;

    void ShowBonusDialogCanvas(int type, const std::string& count);
    void OnClickRecive();

private:
    engine::Routine LeaveRoutine();
};

class SpinWheel : public engine::Component {
public:
    // The spin's easing over normalised time 0..1 (rising from 0 to 1).
    std::function<float(float)> AnimationCurve_;
    bool m_spinning = false;
    engine::Ref<engine::GameObject> spinBtn;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<SpinBonusDialog> spinBonusDialog;
    engine::Ref<SpinResult> spinResult;

    // True once a spin started during this visit; false again when the wheel goes.
    static inline bool isSpined = false;
    // The spin range in degrees, uniform in [360, 720] (tests give a seeded source).
    static inline std::function<float()> randomSpinRange;

    void Start() override;
    void OnDestroy() override;

    void Spin();
    void OnClickCloseBtn();
    // The wheel's z rotation in degrees.
    float Angle() const;

private:
    engine::Routine SpinRoutine();
};

// Tells the host "backHomeFromSpin" (1 when the wheel was spun) and loads "Home".
void LeaveSpinScene();

}  // namespace kiln
