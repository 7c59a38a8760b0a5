/*
 * Guards both of a dialog's callbacks against running twice: the destroy callback is moved out and
 * emptied, the finish callback latched by a flag, before either is called.
 */
#include "economy/economy_dialog.h"

#include "engine/core/game_object.h"

namespace kiln {

void EconomyDialog::OnDestroy() {
    if (onDestroyed) {
        auto callback = std::move(onDestroyed);
        onDestroyed = nullptr;
        callback();
    }
}

void EconomyDialog::Finish() {
    if (finished_) return;
    finished_ = true;
    if (onFinished) onFinished();
}

void EconomyDialog::CloseAndFinish() {
    engine::Destroy(&gameObject());
    Finish();
}

}  // namespace kiln
