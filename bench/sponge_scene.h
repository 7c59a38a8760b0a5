#pragma once
// Opening a Menger sponge in the painting scene the way the host does (its messages), for the
// benches that time the scene with a large model. The game is installed and the scene loaded by
// the caller.
#include <benchmark/benchmark.h>

#include <string>

#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/host/message_receiver.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"

namespace kiln::bench {

// Writes the level-`level` sponge, opens it and waits (up to `timeout` seconds of game time)
// until taps paint; false, with the benchmark skipped, when it fails.
inline bool OpenSponge(engine::Harness& h, benchmark::State& state, int level, double timeout) {
    const std::string model = h.root() + "/sponge.vox";
    if (!VoxWriter::FromGrid(VoxShapes::MengerSponge(level)).Save(model)) {
        state.SkipWithError("the sponge could not be written");
        return false;
    }
    const std::string receiver(KilnNativeMethod::kReceiverName);
    engine::SendMessage(receiver, "SetSelectedVoxelInfo", "1,sponge,0,0,Kiln,,0,bench," + model);
    engine::SendMessage(receiver, "DisableTutorial", "");
    engine::SendMessage(receiver, "EntryMainScene", "");
    if (!h.RunUntil([] { return GameController::instance && GameController::instance->voxfileLoaded &&
                                GameController::instance->enableTapping; }, timeout)) {
        state.SkipWithError("the sponge did not open");
        return false;
    }
    return true;
}

}  // namespace kiln::bench
