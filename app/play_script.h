#pragma once
// Scripted headless sessions, for testing and bug reports. A script is a text file of commands,
// one per line; '#' starts a comment. Screen points are in pixels of the headless screen with
// the origin at the top-left corner, as in a screenshot.
//
//   open PATH                       opens a model or picture the way the host does
//   message OBJECT METHOD [ARG]     any host message (ARG is the rest of the line)
//   wait SECONDS                    game time passes
//   wait-until-paintable [SECONDS]  until the model can be painted (default at most 10 s)
//   tap X Y                         one finger, briefly
//   long-press X Y [SECONDS]
//   drag X1 Y1 X2 Y2 [...] [over SECONDS]
//   long-press-drag X1 Y1 X2 Y2 [...] [over SECONDS]
//   pinch X Y GAP_FROM GAP_TO [SECONDS]
//   pan X1 Y1 X2 Y2 [SECONDS]       two fingers
//   tap-voxel X Y Z                 a tap where the voxel's centre is on the screen
//   island [SOURCE]                 the host opens the island scene (EntryIslandScene, source 0
//                                   unless given) and the island becomes interactive
//   tap-cell ROW COLUMN             a tap at the island cell's centre
//   long-press-cell ROW COLUMN [SECONDS]
//   tap-model ROW COLUMN            a tap on the model standing on that cell
//   drag-model ROW COLUMN TO_ROW TO_COLUMN [over SECONDS]
//                                   a long press on that model, then a drag to the other cell
//   click PATH                      an interface object by path ("Canvas/TopBar/Back")
//   toggle PATH on|off
//   screenshot FILE                 the current frame as PNG (relative to the output folder)
//   expect-log TEXT                 fails the script when the log holds no line with TEXT
//
// At the end the runner lists every file the session wrote.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Harness;
}

namespace kiln::app {

struct ScriptCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
    std::string rest;  // the text after the verb
};

// Parses the script; false with `error` naming the line for an unknown command or bad numbers.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

struct ScriptHooks {
    // Opens a model like the host does (the desktop host's OpenModel).
    std::function<void(const std::string& path)> open;
    // True once the open model can be painted.
    std::function<bool()> paintable;
    // The screen point (top-left origin) where a tap reaches the voxel; false with the reason
    // (no such voxel, or it faces away or is covered) when no tap there would.
    std::function<bool(int x, int y, int z, float& sx, float& sy, std::string& why)> voxelOnScreen;
    // The island scene: opened by the host and interactive (false when it did not come);
    // the screen point (top-left origin) of a cell, and of the model on a cell.
    std::function<bool(const std::string& source)> island;
    std::function<bool(int row, int column, bool model, float& sx, float& sy, std::string& why)> cellOnScreen;
};

// Runs the commands against the harness; false with `error` at the first failing command.
bool RunScript(engine::Harness& h, const std::vector<ScriptCommand>& commands, const ScriptHooks& hooks,
               const std::string& outputFolder, std::string& error);

}  // namespace kiln::app
