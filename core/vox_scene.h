#pragma once
// A .vox file in the layout current voxel editors save: several models, a scene graph of
// transform, group and shape nodes that places instances of them, layers, and the palette.
// Read by VoxSceneReader, flattened into one model by VoxSceneImporter. All coordinates are
// the file's axes (x, y, z with z up).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math/color.h"

namespace kiln {

using VoxDict = std::vector<std::pair<std::string, std::string>>;

struct VoxSceneModel {
    std::array<int32_t, 3> size{};
    // The XYZI records x, y, z, colour byte, four bytes each: a view into the bytes the scene
    // was read from, which must outlive it.
    std::span<const uint8_t> records;
    size_t count() const { return records.size() / 4; }
    // Per field (x, y, z, colour), the least and greatest value over all records; with no
    // record, lo is 255 and hi 0 everywhere.
    std::array<uint8_t, 4> lo{255, 255, 255, 255}, hi{};
};

// Fills `lo` and `hi` of `m` from its records.
void MeasureRecords(VoxSceneModel& m);

struct VoxTransformFrame {
    int32_t frame = 0;                // the frame it starts at ("_f"; else its place in the list)
    uint8_t rotation = 4;             // packed rotation ("_r"), checked by the reader
    std::array<int32_t, 3> translation{};  // "_t", the model's centre
};

struct VoxShapeModel {
    int32_t model = 0;
    int32_t frame = 0;  // "_f"; else its place in the list
};

struct VoxSceneNode {
    enum class Kind { Transform, Group, Shape };
    Kind kind = Kind::Transform;
    int32_t id = 0;
    bool hidden = false;  // "_hidden" "1"
    std::string name;     // "_name"
    // Transform: one child, a layer (-1: none) and its frames.
    int32_t child = -1;
    int32_t layer = -1;
    std::vector<VoxTransformFrame> frames;
    // Group: its children. Shape: its models by frame.
    std::vector<int32_t> children;
    std::vector<VoxShapeModel> models;
};

struct VoxLayer {
    int32_t id = 0;
    std::string name;
    bool hidden = false;
};

struct VoxScene {
    std::array<uint8_t, 4> version{};
    std::vector<VoxSceneModel> models;  // model id = place in the file
    std::vector<VoxSceneNode> nodes;    // in file order
    std::unordered_map<int32_t, size_t> nodeIndex;  // node id -> place in `nodes`
    std::vector<VoxLayer> layers;
    std::optional<std::array<engine::Color32, 256>> palette;  // record k: colour byte k+1
    // What the reader passed over: chunks it knows but nothing of which the game keeps
    // (materials, render settings, cameras, colour names, the palette's display order) and
    // chunks it does not know.
    std::vector<std::string> notes;

    const VoxSceneNode* Node(int32_t id) const {
        auto it = nodeIndex.find(id);
        return it == nodeIndex.end() ? nullptr : &nodes[it->second];
    }
    const VoxLayer* Layer(int32_t id) const {
        for (const auto& l : layers)
            if (l.id == id) return &l;
        return nullptr;
    }
};

}  // namespace kiln
