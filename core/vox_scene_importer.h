#pragma once
// Flattens a voxel scene into the one model the game reads: the scene graph is walked from
// its root (node 0), every visible shape instance is placed by the transforms above it, and
// all instances are drawn into one grid, later ones over earlier ones, moved to start at 0.
//
// Placement: rotations multiply down the tree (parent * child) and a child's translation is
// turned by its parent's rotation before it is added. A model of size s keeps the centre of
// its box at the composed translation t: turned by the composed rotation R its box has the
// size |R| s and its lowest corner at t - floor(|R| s / 2), and each voxel takes its place in
// that box (a mirrored axis counts from the box's far side).
//
// Left out: nodes marked hidden and everything below them, transforms on hidden layers and
// everything below them. A file without a scene graph holds its models as frames: frame N is
// model N.
#include <cstdint>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/vox_scene.h"
#include "core/voxel_grid.h"

namespace kiln {

struct VoxImportOptions {
    // Only shapes on this layer (named so, or with this number when no layer has the name);
    // a layer chosen by name is taken even when it is hidden.
    std::optional<std::string> layer;
    // The animation frame: each transform and shape takes its last key at or before it.
    int32_t frame = 0;
};

struct VoxImportResult {
    VoxelGrid grid;  // the game's axes: x, y up (the file's z), z (the file's y)
    int instances = 0;  // shape instances drawn
    int64_t voxelsPlaced = 0;  // voxels drawn, overdrawn ones counted each time
    std::optional<std::array<engine::Color32, 256>> palette;  // none: the file had none
    std::vector<std::string> notes;  // what the reader passed over
};

class VoxSceneImporter {
public:
    static constexpr int kMaxSize = 256;
    // Bounds on the work a graph that shares nodes can ask for.
    static constexpr int64_t kMaxNodeVisits = int64_t(1) << 20;
    static constexpr int64_t kMaxVoxelsPlaced = int64_t(1) << 28;

    // False with `error` set when the graph is damaged (a node id that points nowhere, a
    // cycle, a model id beyond the models), the result is empty or above kMaxSize on an axis.
    static bool Import(const VoxScene& scene, const VoxImportOptions& options, VoxImportResult& out,
                       std::string& error);
    // Reads file bytes and flattens them: the palette and the reader's notes come along.
    static bool ImportBytes(std::span<const uint8_t> data, const VoxImportOptions& options, VoxImportResult& out,
                            std::string& error);
};

}  // namespace kiln
