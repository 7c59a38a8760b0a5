/*
 * Tells a tap from a hold with two flags: OnPointerDown starts the timing, Update begins the
 * recording once the hold is long enough, and OnPointerUp or OnDisable ends it.
 */
#include "islands/island_capture_area.h"

#include "engine/core/time.h"
#include "islands/island_ui_controller.h"

namespace kiln {

void IslandCaptureArea::OnPointerDown(engine::PointerEventData&) {
    pressed_ = true;
    recording_ = false;
    // Unscaled time keeps the hold equally long whatever the game's time scale.
    pressTime_ = engine::Time::unscaledTime();
}

void IslandCaptureArea::Update() {
    if (pressed_ && !recording_ && engine::Time::unscaledTime() - pressTime_ >= kLongPressSeconds) {
        recording_ = true;
        if (ui) ui->RecordVideo();
    }
}

void IslandCaptureArea::OnPointerUp(engine::PointerEventData&) {
    // Ignores a release that arrives after OnDisable has dropped the press.
    if (!pressed_) return;
    pressed_ = false;
    if (recording_) {
        recording_ = false;
        if (ui) ui->RecordVideoStop();
    } else if (ui) {
        ui->CaptureScreenshot();
    }
}

void IslandCaptureArea::OnDisable() {
    // A panel closed under the finger: a recording under way still ends.
    if (recording_ && ui) ui->RecordVideoStop();
    pressed_ = recording_ = false;
}

}  // namespace kiln
