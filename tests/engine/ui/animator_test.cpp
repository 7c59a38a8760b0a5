/*
 * Plays animation clips through an animator's state machine on a small dialog and checks the
 * values written to its transforms and canvas group. Setup builds the clips, adds them as states
 * to a controller, then links them with transitions that wait for an exit time, a trigger or an
 * integer. Tests enter a state with Play or set parameters, and the following frames take the
 * transitions and sample the current clip.
 */
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace ui_test {
namespace {

class AnimatorTest : public UiWorld {
protected:
    Animator* anim = nullptr;
    RectTransform* panel = nullptr;
    CanvasGroup* group = nullptr;
    // Each test gets its own controller, so a test may add states or change a speed without
    // affecting the others.
    std::shared_ptr<AnimatorController> ctl = std::make_shared<AnimatorController>();
    std::vector<std::string> entered;

    void SetUp() override {
        UiWorld::SetUp();
        panel = Box("Dialog", root(), {0, 0}, {800, 600});
        group = panel->gameObject().AddComponent<CanvasGroup>();
        Box("Star", &panel->transform(), {0, 200}, {100, 100});

        auto idle = std::make_shared<AnimationClip>("Idle", true);
        // An empty path animates the animator's own object, while "Star" names its child. The
        // second constructor argument makes the clip loop.
        idle->AddCurve("", AnimatedProperty::Scale, {{0, 1}, {0.5f, 1.1f}, {1, 1}});
        auto popup = std::make_shared<AnimationClip>("Popup");
        popup->AddCurve("", AnimatedProperty::Scale, {{0, 0}, {0.2f, 1.2f}, {0.3f, 1}});
        popup->AddCurve("", AnimatedProperty::Alpha, {{0, 0}, {0.3f, 1}});
        popup->AddCurve("Star", AnimatedProperty::PositionY, {{0, 0}, {0.3f, 200}});
        auto close = std::make_shared<AnimationClip>("Close");
        close->AddCurve("", AnimatedProperty::Alpha, {{0, 1}, {0.25f, 0}});
        auto stars = std::make_shared<AnimationClip>("ThreeStars");
        // A single key holds one value, so entering the state sets the star's x scale to 3 at
        // once.
        stars->AddCurve("Star", AnimatedProperty::ScaleX, {{0, 3}});

        ctl->AddState("Popup", popup);
        ctl->AddState("Idle", idle);
        ctl->AddState("Close", close);
        ctl->AddState("ThreeStars", stars);
        ctl->AddParameter("Close", AnimatorParameterType::Trigger);
        ctl->AddParameter("StarNum", AnimatorParameterType::Int);
        // Used as a playback speed by the backwards test; the default of 1 means normal speed.
        ctl->AddParameter("dir", AnimatorParameterType::Float).defaultFloat = 1;
        // Exit time is a fraction of the clip, so 1.0 means after the full 0.3 s of Popup.
        ctl->AddTransition("Popup", "Idle").AfterExitTime(1.0f);
        ctl->AddTransition("Idle", "Close").When("Close");
        ctl->AddTransition("Idle", "ThreeStars").When("StarNum", AnimatorConditionMode::Equals, 3);
        ctl->AddAnyStateTransition("Close").When("Close");

        anim = panel->gameObject().AddComponent<Animator>();
        anim->controller = ctl;
        // Added before any Play, so the first state entered is recorded too.
        anim->onStateEntered.AddListener([this](const std::string& s) { entered.push_back(s); });
    }
    float scale() const { return panel->transform().localScale().x; }
};

TEST_F(AnimatorTest, DefaultStateClipsAndExitTime) {
    anim->Play("Popup", 0, 0);  // entered at once, sampled at its start
    EXPECT_EQ(anim->currentStateName(), "Popup");
    EXPECT_FLOAT_EQ(scale(), 0);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // 0.1 s into the clip: half way up the first key pair.
    for (int i = 0; i < 6; ++i) Frame();
    // Halfway between the keys at 0 and 0.2 s: 1.2 * 0.5 = 0.6. Alpha has a single pair up to 0.3
    // s and is at a third.
    EXPECT_NEAR(scale(), 1.2f * (0.1f / 0.2f), 0.01f);
    EXPECT_NEAR(group->alpha, 0.1f / 0.3f, 0.01f);
    Frames(20);  // past 0.3 s: the exit time takes it to Idle, which loops
    EXPECT_EQ(anim->currentStateName(), "Idle");
    // Idle has no curve for the star, so the position last written by Popup has to stay.
    EXPECT_NEAR(panel->transform().Find("Star")->gameObject().GetComponent<RectTransform>()->anchoredPosition().y, 200, 0.01f);
    Frames(600);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->isFinished());
    EXPECT_EQ(entered, (std::vector<std::string>{"Popup", "Idle"}));
}

TEST_F(AnimatorTest, TriggersAndParameters) {
    anim->Play("Idle");
    // A trigger stays set until a transition uses it.
    anim->SetTrigger("Close");
    // Reset before any frame has run, so no transition may see the trigger.
    anim->ResetTrigger("Close");
    Frame();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetInteger("StarNum", 2);
    Frame();
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetInteger("StarNum", 3);
    Frame();
    EXPECT_EQ(anim->currentStateName(), "ThreeStars");
    EXPECT_FLOAT_EQ(panel->transform().Find("Star")->localScale().x, 3);
    // The any-state transition takes the trigger from anywhere, once.
    anim->SetTrigger("Close");
    Frame();
    EXPECT_EQ(anim->currentStateName(), "Close");
    EXPECT_FALSE(anim->IsTriggerSet("Close")) << "used up";
    Frames(30);
    EXPECT_TRUE(anim->isFinished());
    EXPECT_FLOAT_EQ(group->alpha, 0);
    // Unlike a trigger, an integer is not used up by the transition that tested it.
    EXPECT_EQ(anim->GetInteger("StarNum"), 3);
}

TEST_F(AnimatorTest, PlayBackwardsFromANormalisedTime) {
    ctl->FindState("Popup")->speedParameter = "dir";
    anim->SetFloat("dir", -1);
    // The start time is a fraction: 1.2 * 0.3 s = 0.36 s. Only the sampling is clamped; the state
    // time stays at 0.36 and counts down from there, as the check after three frames shows.
    anim->Play("Popup", 0, 1.2f);  // 0.36 s into a 0.3 s clip: clamped to the end
    EXPECT_FLOAT_EQ(scale(), 1);
    Frames(3);
    EXPECT_NEAR(anim->stateTime(), 0.36f - 3 * dt, 1e-4f);
    Frames(30);
    EXPECT_TRUE(anim->isFinished());
    EXPECT_FLOAT_EQ(scale(), 0);
    EXPECT_EQ(anim->currentStateName(), "Popup") << "the exit time is never reached backwards";
}

TEST_F(AnimatorTest, PlayOnTheSameStateKeepsGoingUnlessRestarted) {
    anim->Play("Popup");
    Frames(6);
    float t = anim->stateTime();
    // A Play without a time on the current state leaves it running; an explicit time of 0 restarts
    // it.
    anim->Play("Popup");
    EXPECT_FLOAT_EQ(anim->stateTime(), t);
    anim->Play("Popup", 0, 0);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0);
    // Reactivation returns to the default state; a Play while inactive wins over it.
    anim->Play("Close");
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);
    EXPECT_EQ(anim->currentStateName(), "Popup");
    panel->gameObject().SetActive(false);
    anim->Play("Idle");
    panel->gameObject().SetActive(true);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    // An unknown name is logged and the current state is kept.
    anim->Play("Nope");
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_TRUE(Log::Contains("state 'Nope' could not be found"));
}

TEST_F(AnimatorTest, ClipEventsFireOncePerPass) {
    auto pulse = std::make_shared<AnimationClip>("Pulse", true);
    // The flat curve changes nothing; its last key gives the clip its length of 1 s.
    pulse->AddCurve("", AnimatedProperty::Scale, {{0, 1}, {1, 1}});
    int starts = 0, middles = 0;
    pulse->AddEvent(0, [&] { ++starts; });
    pulse->AddEvent(0.5f, [&] { ++middles; });
    ctl->AddState("Pulse", pulse);
    anim->Play("Pulse");
    Frames(155);  // 2.58 s: passes over 0.5 at 0.5, 1.5 and 2.5 s
    EXPECT_EQ(middles, 3);
    // The start is passed at 0, 1 and 2 s. The range leaves open which of these fire, but more
    // than three would mean a repeated event.
    EXPECT_GE(starts, 1);
    EXPECT_LE(starts, 3);
}

}  // namespace
}  // namespace ui_test
