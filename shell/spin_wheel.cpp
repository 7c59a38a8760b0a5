/*
 * Turns the prize wheel, works out the prize from the last segment the pointer's trigger met, then
 * shows it and pays it out. Spin starts SpinRoutine, which rotates the wheel, waits for physics,
 * parses the segment recorded by SpinResult and passes the prize to the bonus dialog. The dialog
 * grants hints or bombs on the collect click and then leaves through LeaveSpinScene, as the close
 * button does. The static isSpined carries the fact of a spin from Spin to that exit.
 */
#include "shell/spin_wheel.h"

#include "shell/ui_kit.h"

#include <charconv>
#include <random>

#include "economy/cross_scene_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/ui.h"
#include "host/mir_game_helper.h"
#include "host/scene_names.h"
#include "shell/mir_localize_mgr.h"

namespace kiln {

namespace {
// SpinRoutine multiplies this by 8, so 360 to 720 here means 2880 to 5760 degrees, or 8 to 16
// turns.
float DefaultSpinRange() {
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_real_distribution<float>(360.0f, 720.0f)(rng);
}
}  // namespace

// Splits at the first underscore: "Hint_3" gives head "Hint" and tail "3", hence type 1 with count
// "3". The count stays text until OnClickRecive parses it.
SpinPrize SpinPrize::FromSegmentName(const std::string& name) {
    const size_t cut = name.find('_');
    const std::string head = name.substr(0, cut);
    const std::string tail = cut == std::string::npos ? "" : name.substr(cut + 1);
    if (head == "Thks") return {0, ""};
    if (head == "Hint") return {1, tail};
    if (head == "Bomb") return {2, tail};
    return {-1, ""};
}

// The collider sits on a child of the segment, so the parent is what carries the prize name. Each
// new entry overwrites the last.
void SpinResult::OnTriggerEnter2D(engine::Collider2D& other) {
    if (engine::Transform* parent = other.transform().parent()) bonusResult = &parent->gameObject();
}

// The flag has to be read before the scene goes, because SpinWheel::OnDestroy clears it.
void LeaveSpinScene() {
    MirGameHelper::BackHomeFromSpin(SpinWheel::isSpined ? 1 : 0);
    engine::SceneManager::LoadSceneAsync(std::string(scene_names::kHome));
}

void SpinBonusDialog::ShowBonusDialogCanvas(int t, const std::string& c) {
    type = t;
    count = c;
    // OnClickRecive disables this button, so showing the dialog has to enable it again.
    if (engine::Button* b = receiveBtn.get()) {
        b->gameObject().SetActive(true);
        b->SetInteractable(true);
    }
    if (engine::Animator* a = animator.get()) a->Play("SpinDialogAnimation", -1, 0);
    const bool prize = type != 0;
    if (engine::GameObject* g = bonus.get()) g->SetActive(prize);
    if (engine::GameObject* g = title.get()) {
        g->SetActive(prize);
        if (auto* text = g->GetComponent<engine::Text>()) text->text = ui_kit::Localized("ID_RECEIVED", "恭喜获得");
    }
    if (engine::GameObject* g = thankTitleText.get()) {
        g->SetActive(!prize);
        if (auto* text = g->GetComponent<engine::Text>()) text->text = ui_kit::Localized("ID_UH", "谢谢参与");
    }
    if (engine::GameObject* g = notRewardImage.get()) g->SetActive(!prize);
    if (engine::Text* r = receiveText.get()) r->text = ui_kit::Localized("ID_CLOSE", "关闭");
    if (engine::UiImage* image = bonusImage.get(); image && prize) image->sprite = type == 2 ? bombSprite : hintSprite;
    if (engine::Canvas* cv = canvas.get()) cv->gameObject().SetActive(true);
    if (engine::Text* ct = countText.get()) ct->text = "X" + count;
}

void SpinBonusDialog::OnClickRecive() {
    // Disabled before the grant, so a second click during the closing animation cannot pay twice.
    if (engine::Button* b = receiveBtn.get()) b->SetInteractable(false);
    if (type == 1 || type == 2) {
        int n = 0;
        const char* end = count.data() + count.size();
        auto [ptr, ec] = std::from_chars(count.data(), end, n);
        // The whole text must be one number in int range: "5" passes, while "5x" stops at the x
        // and is refused.
        if (count.empty() || ec != std::errc() || ptr != end) {
            engine::Log::Error("SpinBonusDialog: the prize count '" + count + "' is not a decimal integer");
            return;
        }
        if (type == 2) CrossSceneDataManager::GetBomb(n);
        else CrossSceneDataManager::GetHint(n);
    }
    if (engine::Animator* a = animator.get()) a->Play("Out", -1, 0);
    StartCoroutine(LeaveRoutine());
}

engine::Routine SpinBonusDialog::LeaveRoutine() {
    co_await engine::WaitForSeconds(outClipLength);
    LeaveSpinScene();
}

void SpinWheel::Start() {
    // The fallback eases out: at half time it gives 1 - 0.125 = 0.875 of the turn, so the wheel
    // slows towards the end.
    if (!AnimationCurve_) AnimationCurve_ = [](float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); };
    MirGameHelper::SpinSceneLoadedCallBack();
}

void SpinWheel::OnDestroy() { isSpined = false; }

float SpinWheel::Angle() const { return transform().localEulerAngles().z; }

void SpinWheel::Spin() {
    if (m_spinning) return;
    isSpined = true;
    StartCoroutine(SpinRoutine());
}

void SpinWheel::OnClickCloseBtn() {
    if (m_spinning) return;
    LeaveSpinScene();
}

engine::Routine SpinWheel::SpinRoutine() {
    m_spinning = true;
    if (engine::Button* c = closeBtn.get()) c->SetInteractable(false);
    if (engine::GameObject* s = spinBtn.get()) s->SetActive(false);
    const float startAngle = Angle();
    constexpr float kDuration = 2.0f;
    const float spinRange = randomSpinRange ? randomSpinRange() : DefaultSpinRange();
    float timer = 0;
    while (timer < kDuration) {
        // With a range of 450 the full turn is 3600 degrees; the fallback curve has covered 3150
        // of them after one second.
        const float angle = startAngle + AnimationCurve_(timer / kDuration) * spinRange * 8.0f;
        transform().SetLocalEulerAngles({0, 0, angle});
        timer += engine::Time::deltaTime();
        co_await engine::WaitForEndOfFrame();
    }
    // The trigger contacts see the wheel where it stopped.
    co_await engine::WaitForFixedUpdate();
    co_await engine::WaitForFixedUpdate();
    // Stays at type -1 if no segment has entered the trigger.
    SpinPrize prize;
    if (SpinResult* r = spinResult.get())
        if (engine::GameObject* segment = r->bonusResult.get()) prize = SpinPrize::FromSegmentName(std::string(segment->name()));
    m_spinning = false;
    if (engine::Button* c = closeBtn.get()) c->SetInteractable(true);
    co_await engine::WaitForSeconds(1.0f);
    if (SpinBonusDialog* d = spinBonusDialog.get()) d->ShowBonusDialogCanvas(prize.type, prize.count);
}

}  // namespace kiln
