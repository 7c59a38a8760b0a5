#pragma once
// The one place the game is put together. Every entry point (the window, each command-line
// verb, the benchmarks, the test fixtures) calls InstallGame before it loads "Loading":
//
//   InstallGame({});                                    // the whole game
//   InstallGame({.capture = false});                    // kiln render: no capture cameras
//   InstallGame({.batchThumbnailFolder = dir});         // kiln thumbnails
//
// It registers the scenes ("Loading", "Home", "Main", "Island", "Attendance", "Spin"), the
// templates any scene opens by path (the tool intro panel), the loading scene's start-up steps
// (remote settings, the liked-model list), and builds "Main" as the painting scene plus each
// subsystem's part of it, each of which hands the painting controller its services
// (painting/painting_services.h).
//
// This folder sits above every subsystem folder and below app/: it is the only game code that
// knows them all.
#include <memory>
#include <string>

namespace engine::ar {
class AREngine;
}

namespace kiln {

struct GameFeatures {
    // The bomb, bucket and hint buttons, the tool bubbles and the combo (tools/).
    bool tools = true;
    // The completion dialogs and reward, OK and the completion rendering, the share panel and
    // its exits, the coin counter's layout and flying coins (painting/completion_scene).
    bool completionFlow = true;
    // Thumbnails, the completion video, the HD screenshot and the share actions (capture/).
    bool capture = true;
    // Model, plain and tool events to the analytics (host/tga_event).
    bool analytics = true;
    // "Home" decides at the start (a fresh install to the tutorial, an uncollected daily gift
    // to "Attendance", else the host's home page); off, it stays an idle hub. "Attendance" and
    // "Spin" are registered either way.
    bool sceneFlow = true;
    // The first-run tutorial's guided steps, dialogs and victory box on the tutorial model.
    bool tutorial = true;
    // The island scene ("Island"): the painting scene's island buttons show when it is there.
    bool islands = true;
    // The development switch: the painting scene's paint-all button and voxel total, the island
    // scene's add-coins button and frame-rate text show.
    bool testMode = false;
    // When set: the painting scene runs the batch thumbnail tool over this folder instead of
    // painting (needs the capture).
    std::string batchThumbnailFolder;
    // The device AR engine behind the AR preview; null leaves the preview out (as an
    // unsupported engine does: the AR button stays hidden).
    std::shared_ptr<engine::ar::AREngine> arEngine;

    // The painting scene alone: no tools, completion flow, capture or analytics.
    static GameFeatures PaintingOnly() {
        return {.tools = false, .completionFlow = false, .capture = false, .analytics = false, .tutorial = false, .islands = false};
    }
};

// Registers the scenes and the start-up steps for a program with these features. Call it
// again to put the game together differently (a test fixture, a verb).
void InstallGame(const GameFeatures& features);

}  // namespace kiln
