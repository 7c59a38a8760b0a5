#pragma once
// The receiver of the host's messages. The host addresses the object named kReceiverName and
// a method by name, with one string argument:
//
//     engine::SendMessage(KilnNativeMethod::kReceiverName, "SetSelectedVoxelInfo", record);
//     engine::SendMessage(KilnNativeMethod::kReceiverName, "DisableTutorial", "");
//     engine::SendMessage(KilnNativeMethod::kReceiverName, "EntryMainScene", "");
//
// The first instance registers itself as Instance and survives scene loads; it keeps the
// selected model's record for the whole run. A later instance does not register; messages it
// receives act on the registered one.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/host/message_receiver.h"
#include "host/info.h"

namespace kiln {

class KilnNativeMethod : public engine::Component, public engine::MessageReceiver {
public:
    static constexpr std::string_view kReceiverName = "KilnNativeMethod";
    // Preference key of the vibration setting (1 on, 0 off; on when absent).
    static constexpr std::string_view kVibrateKey = "vibrate";

    static inline KilnNativeMethod* Instance = nullptr;

    Info itemInfo;
    bool isTutorialEnabled = false;

    KilnNativeMethod();

    // A new root object named kReceiverName holding the receiver (for scene builders).
    static KilnNativeMethod* Create();
    // The "vibrate" setting as the painting scene reads it.
    static bool IsVibrationEnabled();

    void Awake() override;

    // The messages, callable directly as well.
    void SetSelectedVoxelInfo(const std::string& record);
    void EnableTutorial();
    void DisableTutorial();
    void EntryMainScene();
    void EntrySpinScene();
    void EntryIslandScene(const std::string& sourceType);
    void EntryAttendanceScene();
    void SetVibrationEnabled(const std::string& state);

private:
    KilnNativeMethod& Target();
};

}  // namespace kiln
