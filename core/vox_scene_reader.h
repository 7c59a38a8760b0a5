#pragma once
// Reading .vox files of any layout the format has had: one model, several models, and the
// scene graph, layers and other chunks of current editors. Every read is bounded by the data;
// a damaged file is refused with a message saying what is wrong and where.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/vox_scene.h"

namespace kiln {

class VoxSceneReader {
public:
    // Largest model on any axis.
    static constexpr int kMaxModelSize = 256;

    // The scene, or null with `error` set. Models view into `data`, which must outlive it.
    static std::optional<VoxScene> Read(std::span<const uint8_t> data, std::string& error);

    // Whether the file holds chunks only the newer layout has (scene graph, layers, materials,
    // render settings, colour names, index map): the game's own reader refuses such files.
    // Looks at chunk headers only; false for anything that is not a .vox file.
    static bool UsesSceneLayout(std::span<const uint8_t> data);
    // The number of SIZE chunks among the main chunk's children.
    static int ModelCount(std::span<const uint8_t> data);
};

}  // namespace kiln
