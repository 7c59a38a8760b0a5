/*
 * Turns the text of a script into commands and plays them on the harness. ParseScript checks the
 * verbs and splits the words; RunScript checks a command's arguments when its turn comes, so
 * earlier commands have already taken effect when one fails. What belongs to the game, such as
 * opening a model or finding a voxel, goes through ScriptHooks, and a missing hook makes its
 * command fail. Script coordinates count from the top left and pass through ToEngine before a
 * gesture. Errors come back as text with the script's line and the verb.
 */
#include "app/play_script.h"

#include "app/object_paths.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_testing.h"

namespace kiln::app {

namespace {

// Keep this in step with the branches of RunScript: a verb listed here without a branch would pass
// the parser and do nothing.
const std::vector<std::string> kVerbs = {"open", "message", "wait", "wait-until-paintable", "tap", "long-press", "drag",
                                         "long-press-drag", "pinch", "pan", "tap-voxel", "click", "toggle", "screenshot",
                                         "expect-log", "paths", "island", "tap-cell", "long-press-cell",
                                         "tap-model", "drag-model"};

bool ToFloat(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // The whole word has to be a number: "12px" stops at the 'p' and is refused, and so is an
    // empty word.
    return end && *end == '\0' && !s.empty();
}

// Numbers from args[from, to); false when one is not a number.
bool Numbers(const ScriptCommand& c, size_t from, size_t to, std::vector<float>& out) {
    out.clear();
    // Missing words are no error here, so callers also test v.size(); that is how optional numbers
    // such as [SECONDS] are noticed. Words from `to` on are not read.
    for (size_t i = from; i < to && i < c.args.size(); ++i) {
        float v;
        if (!ToFloat(c.args[i], v)) return false;
        out.push_back(v);
    }
    return true;
}

engine::Vector2 ToEngine(float x, float y) { return {x, float(engine::Screen::height()) - y}; }

std::string At(const ScriptCommand& c) { return "line " + std::to_string(c.line) + " (" + c.verb + "): "; }

// "; nearest: A, B, C" for a path that names no object.
std::string NearestList(const std::string& path) {
    // Stays empty when the scene has no interface objects, so the message then ends after the
    // path.
    std::string out;
    for (const std::string& near : NearestInterfacePaths(path)) out += (out.empty() ? "; nearest: " : ", ") + near;
    return out;
}

// "X1 Y1 X2 Y2 ... [over S]" into points and seconds.
bool Path(const ScriptCommand& c, std::vector<engine::Vector2>& points, float& seconds, std::string& error) {
    // In "10 10 200 10 over 2" end drops from 6 to 4, leaving two points and a duration of 2
    // seconds. Without "over" the duration is 0.5.
    size_t end = c.args.size();
    seconds = 0.5f;
    if (end >= 2 && c.args[end - 2] == "over") {
        if (!ToFloat(c.args[end - 1], seconds)) {
            error = At(c) + "'over' needs seconds";
            return false;
        }
        end -= 2;
    }
    std::vector<float> v;
    if (!Numbers(c, 0, end, v) || v.size() < 4 || v.size() % 2) {
        error = At(c) + "needs pairs of screen coordinates (at least two points)";
        return false;
    }
    for (size_t i = 0; i < v.size(); i += 2) points.push_back(ToEngine(v[i], v[i + 1]));
    return true;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        // A '#' starts a comment wherever it stands, so a path in a script cannot contain one.
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        ScriptCommand c;
        c.line = n;
        // Blank and comment lines are passed over but still counted, so the number in a message
        // matches the script's text.
        if (!(words >> c.verb)) continue;
        std::string w;
        while (words >> w) c.args.push_back(w);
        // rest keeps the inner spaces that splitting into args loses, so the paths for open, click
        // and screenshot may contain them.
        size_t at = raw.find(c.verb) + c.verb.size();
        c.rest = raw.substr(at);
        // For a verb without arguments find_first_not_of gives npos, and erase then clears
        // whatever blanks remain.
        c.rest.erase(0, c.rest.find_first_not_of(" \t"));
        while (!c.rest.empty() && (c.rest.back() == ' ' || c.rest.back() == '\t' || c.rest.back() == '\r')) c.rest.pop_back();
        if (std::find(kVerbs.begin(), kVerbs.end(), c.verb) == kVerbs.end()) {
            error = "line " + std::to_string(n) + ": unknown command '" + c.verb + "'";
            return false;
        }
        out.push_back(std::move(c));
    }
    return true;
}

bool RunScript(engine::Harness& h, const std::vector<ScriptCommand>& commands, const ScriptHooks& hooks,
               const std::string& outputFolder, std::string& error) {
    auto& g = h.gestures();
    for (const ScriptCommand& c : commands) {
        std::vector<float> v;
        const std::string& verb = c.verb;
        if (verb == "open") {
            if (c.rest.empty() || !hooks.open) { error = At(c) + "needs a model path"; return false; }
            hooks.open(c.rest);
            // One frame runs so that the request can be taken up before the next command.
            h.Step();
        } else if (verb == "message") {
            if (c.args.size() < 2) { error = At(c) + "needs OBJECT METHOD [ARG]"; return false; }
            std::string arg = c.rest.substr(std::min(c.rest.size(), c.rest.find(c.args[1]) + c.args[1].size()));
            arg.erase(0, arg.find_first_not_of(" \t"));
            engine::SendMessage(c.args[0], c.args[1], arg);
            h.Step();
        } else if (verb == "wait") {
            if (!Numbers(c, 0, 1, v) || v.size() != 1) { error = At(c) + "needs seconds"; return false; }
            h.RunFor(v[0]);
        } else if (verb == "wait-until-paintable") {
            float limit = 10;
            if (!c.args.empty() && !ToFloat(c.args[0], limit)) { error = At(c) + "bad seconds"; return false; }
            if (!hooks.paintable || !h.RunUntil(hooks.paintable, limit)) {
                error = At(c) + "the model did not become paintable";
                return false;
            }
        } else if (verb == "tap") {
            if (!Numbers(c, 0, 2, v) || v.size() != 2) { error = At(c) + "needs X Y"; return false; }
            g.Tap(ToEngine(v[0], v[1]));
        } else if (verb == "long-press") {
            // With two numbers the press lasts 1 second; a third sets its length.
            if (!Numbers(c, 0, 3, v) || v.size() < 2) { error = At(c) + "needs X Y [SECONDS]"; return false; }
            g.LongPress(ToEngine(v[0], v[1]), v.size() > 2 ? v[2] : 1.0f);
        } else if (verb == "drag" || verb == "long-press-drag") {
            std::vector<engine::Vector2> pts;
            float seconds;
            if (!Path(c, pts, seconds, error)) return false;
            if (verb == "drag") g.Drag(pts, seconds);
            else g.LongPressThenDrag(pts, 0.8f, seconds);
        } else if (verb == "pinch") {
            if (!Numbers(c, 0, 5, v) || v.size() < 4) { error = At(c) + "needs X Y GAP_FROM GAP_TO [SECONDS]"; return false; }
            g.Pinch(ToEngine(v[0], v[1]), v[2], v[3], v.size() > 4 ? v[4] : 0.5f);
        } else if (verb == "pan") {
            if (!Numbers(c, 0, 5, v) || v.size() < 4) { error = At(c) + "needs X1 Y1 X2 Y2 [SECONDS]"; return false; }
            g.TwoFingerPan(ToEngine(v[0], v[1]), ToEngine(v[2], v[3]), v.size() > 4 ? v[4] : 0.5f);
        } else if (verb == "tap-voxel") {
            if (!Numbers(c, 0, 3, v) || v.size() != 3) { error = At(c) + "needs X Y Z"; return false; }
            float sx, sy;
            // Used when the hook is missing; a hook that fails can put its own reason in place.
            std::string why = "no such voxel on the screen";
            if (!hooks.voxelOnScreen || !hooks.voxelOnScreen(int(v[0]), int(v[1]), int(v[2]), sx, sy, why)) {
                error = At(c) + why;
                return false;
            }
            // The hook answers in script coordinates, from the top left, so its point is flipped
            // like one typed in the script.
            g.Tap(ToEngine(sx, sy));
        } else if (verb == "island") {
            // Without an argument "0" is sent, where the home page's entry sends "1".
            if (!hooks.island || !hooks.island(c.args.empty() ? "0" : c.args[0])) {
                error = At(c) + "the island scene did not open";
                return false;
            }
        } else if (verb == "tap-cell" || verb == "long-press-cell" || verb == "tap-model" || verb == "drag-model") {
            const size_t needed = verb == "drag-model" ? 4 : 2;
            if (!Numbers(c, 0, needed, v) || v.size() != needed) { error = At(c) + "needs ROW COLUMN" + (needed == 4 ? " TO_ROW TO_COLUMN" : ""); return false; }
            float sx, sy;
            std::string why = "no island is shown";
            // For these verbs the point is taken on the model, which need not appear at the cell's
            // centre on the screen.
            const bool onModel = verb == "tap-model" || verb == "drag-model";
            if (!hooks.cellOnScreen || !hooks.cellOnScreen(int(v[0]), int(v[1]), onModel, sx, sy, why)) { error = At(c) + why; return false; }
            if (verb == "tap-cell" || verb == "tap-model") {
                g.Tap(ToEngine(sx, sy));
            } else if (verb == "long-press-cell") {
                float seconds = 1.0f;
                if (c.args.size() > 2 && !ToFloat(c.args[2], seconds)) { error = At(c) + "bad seconds"; return false; }
                g.LongPress(ToEngine(sx, sy), seconds);
            } else {
                float tx, ty;
                // The hook was tested above. The target is the centre of a cell, not a model, so
                // no model has to stand there. A failure here comes before anything is pressed.
                if (!hooks.cellOnScreen(int(v[2]), int(v[3]), false, tx, ty, why)) { error = At(c) + why; return false; }
                float seconds = 0.6f;
                // "drag-model 1 1 2 3 over 1.5" has six arguments, so args[5] is 1.5; without
                // "over" the move takes 0.6 seconds.
                if (c.args.size() > 5 && c.args[4] == "over" && !ToFloat(c.args[5], seconds)) { error = At(c) + "bad seconds"; return false; }
                g.LongPressThenDrag({ToEngine(sx, sy), ToEngine(tx, ty)}, 0.8f, seconds);
                // Gives the drop time to play out before the next command looks up a cell or
                // model.
                h.RunFor(0.3);
            }
        } else if (verb == "click") {
            if (c.rest.empty()) { error = At(c) + "needs an object path"; return false; }
            if (!h.Click(c.rest)) {
                // Tells an object that exists but did not get the press from a path that names
                // nothing; the latter gets suggestions.
                error = At(c) + (engine::UiTesting::Find(c.rest) ? "the press did not reach " + c.rest
                                                                 : "no object " + c.rest + NearestList(c.rest));
                return false;
            }
        } else if (verb == "toggle") {
            if (c.args.size() != 2 || (c.args[1] != "on" && c.args[1] != "off")) { error = At(c) + "needs PATH on|off"; return false; }
            // The path is args[0], so unlike the one for click it cannot contain spaces.
            if (!h.SetToggle(c.args[0], c.args[1] == "on")) { error = At(c) + "could not set " + c.args[0]; return false; }
        } else if (verb == "screenshot") {
            if (c.rest.empty()) { error = At(c) + "needs a file name"; return false; }
            std::string path = engine::Paths::Combine(outputFolder, c.rest);
            if (!h.SaveScreenshot(path)) { error = At(c) + "could not draw or write " + path; return false; }
            std::printf("screenshot: %s\n", path.c_str());
        } else if (verb == "paths") {
            for (const std::string& path : InterfacePaths()) std::printf("path: %s\n", path.c_str());
        } else if (verb == "expect-log") {
            if (!h.LogContains(c.rest)) { error = At(c) + "no log line holds '" + c.rest + "'"; return false; }
        }
    }
    return true;
}

}  // namespace kiln::app
