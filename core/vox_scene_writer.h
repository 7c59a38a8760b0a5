#pragma once
// Writing .vox files in the layout current voxel editors save: several models, a scene graph
// of transform, group and shape nodes with the ids the caller gives them, layers, a palette
// and any further chunks. For tests, samples and benchmarks of the importer. Coordinates are
// the file's axes (x, y, z with z up).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/vox_rotation.h"
#include "core/vox_scene.h"
#include "core/vox_writer.h"

namespace kiln {

// One key of a transform, and one model of a shape.
struct VoxWriterFrame {
    std::array<int32_t, 3> translation{};
    uint8_t rotation = VoxRotation::kIdentityByte;
    std::optional<int32_t> frame;  // written as "_f" when set
};
struct VoxWriterShapeModel {
    int32_t model = 0;
    std::optional<int32_t> frame;
};

class VoxSceneWriter {
public:
    using Bytes = VoxWriter::Bytes;
    using Record = std::array<uint8_t, 4>;  // x, y, z, colour byte

    using Frame = VoxWriterFrame;
    using ShapeModel = VoxWriterShapeModel;

    // A model of the given size and voxels; returns its id (its place among the models).
    int AddModel(std::array<int32_t, 3> size, std::vector<Record> voxels);

    void Transform(int32_t id, int32_t child, Frame frame = {}, int32_t layer = -1, bool hidden = false);
    void Transform(int32_t id, int32_t child, std::vector<Frame> frames, int32_t layer = -1, bool hidden = false);
    void Group(int32_t id, std::vector<int32_t> children, bool hidden = false);
    void Shape(int32_t id, int32_t model, bool hidden = false);
    void Shape(int32_t id, std::vector<ShapeModel> models, bool hidden = false);
    void Layer(int32_t id, std::string name, bool hidden = false);
    void SetPalette(const std::array<engine::Color32, 256>& palette) { palette_ = palette; }
    // A chunk written as is after the others (materials, render settings, unknown ones).
    void AddChunk(Bytes chunk) { extra_.push_back(std::move(chunk)); }

    // Models first, then the nodes in the order they were given, layers, palette, the rest.
    Bytes ToBytes(int32_t version = 200) const;

    // Building blocks: a STRING (size, bytes) and a DICT (pair count, key and value strings).
    static void AppendString(Bytes& out, std::string_view s);
    static void AppendDict(Bytes& out, const VoxDict& d);
    static Bytes TransformContent(int32_t id, const VoxDict& attributes, int32_t child, int32_t layer,
                                  std::span<const Frame> frames);

private:
    std::vector<Bytes> models_;
    std::vector<Bytes> nodes_;
    std::vector<Bytes> layers_;
    std::vector<Bytes> extra_;
    std::optional<std::array<engine::Color32, 256>> palette_;
};

}  // namespace kiln
