#pragma once
// What the economy's dialogs share: the opener (the painting UI) learns when a dialog is
// gone (onDestroyed: it clears its dialog-shown flag) and when the painting screen is to be
// given back (onFinished: completion state cleared, back and OK buttons shown again).
#include <functional>

#include "engine/core/component.h"

namespace kiln {

class EconomyDialog : public engine::Component {
public:
    std::function<void()> onFinished;
    std::function<void()> onDestroyed;

    void OnDestroy() override;

protected:
    // Runs onFinished once.
    void Finish();
    // Destroys the dialog's object now and gives the painting screen back.
    void CloseAndFinish();

private:
    bool finished_ = false;
};

}  // namespace kiln
