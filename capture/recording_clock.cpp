/*
 * Wraps the scene's recorder in a pass-through that writes the game time of each accepted start
 * and each stop into a clock. The wrapper owns the real recorder but holds the clock by reference.
 */
#include "capture/recording_clock.h"

#include <memory>
#include <utility>

#include "engine/core/time.h"
#include "painting/game_controller.h"
#include "painting/painting_services.h"

namespace kiln {

namespace {

// The scene's recorder, with the clock noting when it starts and stops.
class TimedRecorder : public CompletionRecorder {
public:
    TimedRecorder(std::unique_ptr<CompletionRecorder> inner, RecordingClock& clock) : inner_(std::move(inner)), clock_(clock) {}
    bool StartRecordVideo(std::function<void(const std::string& path)> onWritten) override {
        const bool ok = inner_ && inner_->StartRecordVideo(std::move(onWritten));
        // A refused start, or a missing inner recorder, leaves the earlier value in place.
        if (ok) clock_.started = engine::Time::time();
        return ok;
    }
    void SetEndLogoState(bool state) override {
        if (inner_) inner_->SetEndLogoState(state);
    }
    void StopRecordVideo() override {
        clock_.stopped = engine::Time::time();
        if (inner_) inner_->StopRecordVideo();
    }

private:
    std::unique_ptr<CompletionRecorder> inner_;
    RecordingClock& clock_;
};

}  // namespace

void RecordingClock::Watch(GameController& gc) {
    // The old recorder moves into the wrapper before the slot is overwritten; a second call would
    // nest another wrapper.
    gc.services.recorder = std::make_unique<TimedRecorder>(std::move(gc.services.recorder), *this);
}

}  // namespace kiln
