#pragma once
// The painting tools, one row each: what the tool panel builds, what the tool panel's buttons
// report, how a tool's waves are found, and the names its stock and its analytics go by. A
// fourth tool is a row here, its ToolKind, its button's action and, for a mode, its wave search.
#include <array>
#include <memory>
#include <string_view>

#include "economy/tool_kind.h"

namespace engine {
class Sprite;
}

namespace kiln {

// How a tool finds the voxels it paints, in waves from the tapped voxel.
enum class WaveSearch {
    None,           // paints nothing itself (the hint flies the camera)
    AreaAroundTap,  // the unpainted voxels of the box (a picture: the disc) around the tap
    WholeColour,    // every unpainted voxel of the tapped voxel's colour, hidden ones included
};

struct ToolDescriptor {
    ToolKind kind;
    std::string_view name;            // "bomb": the use count's name and the event "use_<name>"
    std::string_view buttonName;      // its button under Canvas/InGame/ToolPanel
    std::shared_ptr<engine::Sprite> (*icon)();
    std::string_view restCountKey;    // the preference holding its stock
    std::string_view analyticsCode;   // the "use_prop" event's prop_index ("" when it sends none)
    std::string_view hostClick;       // the click reported to the host when it is taken with stock
    bool isMode;                      // on until the next tap on a voxel uses it
    WaveSearch search;
};

// The tools of the painting scene, top of the panel first.
const std::array<ToolDescriptor, 3>& ToolTable();
// The row of a tool (the hint's for a kind that is not a painting tool).
const ToolDescriptor& Describe(ToolKind kind);

}  // namespace kiln
