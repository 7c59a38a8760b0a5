/*
 * Fills in two combo counts and then closes itself: Start launches a single coroutine that waits,
 * triggers the closing animation and ends in CloseAndFinish, with no button involved.
 */
#include "economy/paint_complete_repeatly_dialog.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/animator.h"
#include "engine/ui/text.h"

namespace kiln {

void PaintCompleteRepeatlyDialog::Start() {
    if (engine::Text* t = historyMaxComboNumText.get()) t->text = std::to_string(historyMaxComboNum);
    if (engine::Text* t = thisMaxComboNumText.get()) t->text = std::to_string(thisMaxComboNum);
    // Strictly greater: 12 against an earlier 12 leaves the logo hidden.
    if (engine::GameObject* logo = bestComboLogo.get()) logo->SetActive(thisMaxComboNum > historyMaxComboNum);
    StartCoroutine(CloseRoutine());
}

engine::Routine PaintCompleteRepeatlyDialog::CloseRoutine() {
    co_await engine::WaitForSeconds(4.5f);
    thisIncreaseDuration = 1;
    co_await engine::WaitForSeconds(2.0f);
    if (engine::Animator* a = contentAnim.get()) a->SetTrigger("Close");
    // Time for the closing animation before the object goes.
    co_await engine::WaitForSeconds(0.3f);
    CloseAndFinish();
}

}  // namespace kiln
