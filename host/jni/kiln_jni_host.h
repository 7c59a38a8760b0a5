#pragma once
// The game's host over JNI: every method the game calls on the host (the host activity, the
// share class, the analytics class, the Android classes the clipboard and the profile page
// use) with its exact Java signature, and the module's own Java class that carries the host's
// activity and takes the host's messages.
//
//     // once, on the game's main thread, with the process's Java VM:
//     auto host = kiln::MakeJniHost(vm);
//     host->Install();
//
// Java side (engine/Player.java, shipped with the module):
//
//     engine.Player.currentActivity = activity;                      // the host activity
//     engine.Player.sendMessage("KilnNativeMethod", "EntryMainScene", "");   // any thread
//
// Methods of the host's own classes catch a Java exception with a log line and answer the
// type's empty value (false, 0, ""); the Android system calls of the profile page raise it to
// the game, which handles it there.
#include <jni.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/host/jni/jni_host.h"

namespace kiln {

// The module's Java class: static field currentActivity, static native sendMessage, and the
// platform services openURL / setClipboardText.
inline constexpr std::string_view kJniPlayerClass = "engine.Player";

// Every member the game may call, with its signature.
std::vector<engine::jni::JniMember> JniHostTable();
engine::jni::JniHostOptions JniHostOptions(engine::HostPlatform platform = engine::HostPlatform::Android);
std::unique_ptr<engine::jni::JniHost> MakeJniHost(JavaVM* vm,
                                                  engine::HostPlatform platform = engine::HostPlatform::Android);

}  // namespace kiln
