// The painting interface's utilities: the panel fades and their timing, the scene switch
// behind a fade, and the sound effects (made by the game, silent when the host is muted).
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "shell/fade_canvas.h"
#include "shell/fader_control.h"
#include "shell/sounds_manager.h"

namespace kiln {
namespace {

// Runs the fades and sounds on a simulated clock and looks at them partway and just after their
// end. The fixture builds two panels and a fader under one canvas; its tests start a fade, advance
// the frames and read the panel or image opacity along with the callback counters. The scene
// switch and the sounds need no panels, so those tests create their own harness and a single
// object.
class Fades : public ::testing::Test {
protected:
    engine::Harness h;
    FaderControl* fader = nullptr;
    engine::GameObject* a = nullptr;
    engine::GameObject* b = nullptr;
    void SetUp() override {
        engine::GameObject* canvas = engine::CreateUiObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        a = engine::CreateUiObject("A", &canvas->transform());
        b = engine::CreateUiObject("B", &canvas->transform());
        // B starts hidden so that the switch can be seen to activate it.
        b->SetActive(false);
        engine::GameObject* f = engine::CreateUiObject("Fader", &canvas->transform());
        fader = f->AddComponent<FaderControl>();
        fader->image = f->AddComponent<engine::UiImage>();
        // The two lengths differ on purpose of the checks: 0.4 s is one half of the full-screen
        // Fade, while 0.5 s drives the panel switch and the panel fade-out.
        fader->durationFade = 0.4f;
        fader->durationSwich = 0.5f;
        h.Step();
    }
    float Alpha(engine::GameObject* g) { return FaderControl::GroupOf(*g)->alpha; }
};

TEST_F(Fades, ASwitchCrossFadesTheTwoGroupsAndLeavesTheFirstHiddenButOpaque) {
    int started = 0, ended = 0;
    fader->SwichPanel(a, b, [&] { ++started; }, [&] { ++ended; });
    // No frame has run yet, so the start callback and the activation of B at zero opacity must
    // happen inside the call itself.
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(Alpha(b), 0.0f);
    h.RunFor(0.25);
    // 0.25 s is half of the 0.5 s switch, so both groups stand near 0.5; the tolerance absorbs the
    // frame steps.
    EXPECT_NEAR(Alpha(a), 0.5f, 0.05f);
    EXPECT_NEAR(Alpha(b), 0.5f, 0.05f);
    EXPECT_EQ(ended, 0);
    h.RunFor(0.3);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(a->activeSelf());
    // A is hidden by deactivation and its opacity is put back to 1, so activating it again shows
    // it without a fade.
    EXPECT_EQ(Alpha(a), 1.0f);
    EXPECT_EQ(Alpha(b), 1.0f);
}

TEST_F(Fades, FadingInAndOutAndTheFullScreenFade) {
    int done = 0;
    fader->FadeOutPanel(a, [&] { ++done; });
    h.RunFor(0.25);
    EXPECT_NEAR(Alpha(a), 0.5f, 0.05f);
    h.RunFor(0.3);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(Alpha(a), 1.0f);
    fader->FadeInPanel(a, [&] { ++done; });
    EXPECT_TRUE(a->activeSelf());
    // The opacity left at 1 by the fade-out has to drop to 0 within the call, or the panel would
    // flash before rising.
    EXPECT_EQ(Alpha(a), 0.0f);
    h.RunFor(0.55);
    EXPECT_EQ(done, 2);
    EXPECT_EQ(Alpha(a), 1.0f);

    // The image rises to opaque, the callback runs, and it falls back and goes.
    float alphaAtCallback = -1;
    // The variable starts at -1, a value no opacity takes, so a callback that never ran cannot
    // pass as a faded image.
    fader->Fade([&] { alphaAtCallback = fader->image->color.a; });
    EXPECT_TRUE(fader->image->enabled());
    h.RunFor(0.2);
    EXPECT_NEAR(fader->image->color.a, 0.5f, 0.06f);
    // 0.45 s in total, just past the 0.4 s rise, so the callback has run at the peak.
    h.RunFor(0.25);
    EXPECT_EQ(alphaAtCallback, 1.0f);
    // 0.9 s in total, past the 0.8 s that rise and fall take together.
    h.RunFor(0.45);
    EXPECT_FALSE(fader->image->enabled());
    EXPECT_EQ(fader->image->color.a, 0.0f);
}

TEST(FadeCanvasSwitch, FiresFadeOutAndLoadsTheSceneASecondLater) {
    engine::Harness h;
    engine::SceneManager::RegisterScene("Next", [](engine::Scene&) {});
    auto* go = engine::GameObject::Create("FadeCanvas");
    auto* fade = go->AddComponent<FadeCanvas>();
    auto* animator = go->AddComponent<engine::Animator>();
    auto ctl = std::make_shared<engine::AnimatorController>();
    ctl->AddState("Idle");
    // The controller has one state and no transition, so the trigger merely has to be recorded as
    // set.
    ctl->AddParameter("FadeOut", engine::AnimatorParameterType::Trigger);
    animator->controller = ctl;
    fade->animator = animator;
    h.Step();
    fade->SceneSwitch("Next");
    EXPECT_TRUE(animator->IsTriggerSet("FadeOut"));
    EXPECT_EQ(fade->targetSceneName, "Next");
    // 0.9 s and then 1.1 s enclose the one second delay from both sides.
    h.RunFor(0.9);
    EXPECT_NE(engine::SceneManager::GetActiveScene().name(), "Next");
    h.RunFor(0.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Next");
}

TEST(Sounds, EveryEffectIsMadeByTheGameAndStaysSilentWhenTheHostIsMuted) {
    engine::Harness h;
    auto* sounds = engine::GameObject::Create("SoundsManager")->AddComponent<SoundsManager>();
    h.Step();
    for (auto effect : {SoundsManager::Effect::Camera, SoundsManager::Effect::SwitchColor, SoundsManager::Effect::Complete,
                        SoundsManager::Effect::ButtonClick, SoundsManager::Effect::ComboTitle}) {
        engine::AudioClipPtr clip = SoundsManager::MakeClip(effect);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.05f);
        EXPECT_LT(clip->length(), 1.5f);
        float peak = 0;
        // The peak is the largest absolute sample: above 0.05 the effect is not silence, and up to
        // 1 it stays within full scale.
        for (float s : clip->data()) peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << SoundsManager::EffectName(effect);
        EXPECT_LE(peak, 1.0f);
    }
    ASSERT_TRUE(sounds->CompleteSFX);
    // The source must hold the very clip that a later MakeClip returns for the same effect.
    EXPECT_EQ(sounds->CompleteSFX->clip, SoundsManager::MakeClip(SoundsManager::Effect::Complete));

    h.host().Answer("IsMuteOn", engine::HostValue(true));
    SoundsManager::PlayComplete();
    EXPECT_FALSE(sounds->CompleteSFX->isPlaying());
    // Only the host's answer changes here, so the mute state has to be asked for at each play and
    // not remembered.
    h.host().Answer("IsMuteOn", engine::HostValue(false));
    SoundsManager::PlayComplete();
    EXPECT_TRUE(sounds->CompleteSFX->isPlaying());
    // A missing source does not even ask the host.
    h.host().ClearCalls();
    SoundsManager::PlayAudioSource(nullptr);
    EXPECT_EQ(h.host().Count("IsMuteOn"), 0u);
}

}  // namespace
}  // namespace kiln
