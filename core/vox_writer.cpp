/*
 * Encodes .vox data at two levels: static functions build integers, chunks and whole files as byte
 * vectors, and a writer object holds one grid that ToBytes encodes with them. Chunks are nested by
 * passing finished bytes as content or children of the next one, so inner parts must be complete
 * before the outer header can state their sizes. VoxSceneWriter builds on the same static
 * functions.
 */
#include "core/vox_writer.h"

#include "engine/io/file_util.h"

namespace kiln {

VoxWriter::VoxWriter(int sizeX, int sizeY, int sizeZ) : grid_(sizeX, sizeY, sizeZ) {}

VoxWriter VoxWriter::FromGrid(const VoxelGrid& grid) {
    VoxWriter w(grid.sizeX(), grid.sizeY(), grid.sizeZ());
    w.grid_ = grid;
    return w;
}

void VoxWriter::Set(int x, int y, int z, uint8_t c) { grid_(x, y, z) = c; }

void VoxWriter::AppendInt(Bytes& out, int32_t v) {
    // Unsigned shifts give the same little-endian bytes for negative values: -1 becomes FF FF FF
    // FF, and 300 becomes 2C 01 00 00.
    uint32_t u = uint32_t(v);
    out.push_back(uint8_t(u));
    out.push_back(uint8_t(u >> 8));
    out.push_back(uint8_t(u >> 16));
    out.push_back(uint8_t(u >> 24));
}

VoxWriter::Bytes VoxWriter::Chunk(std::string_view id, std::span<const uint8_t> content,
                                  std::span<const uint8_t> children) {
    Bytes out;
    out.reserve(12 + content.size() + children.size());
    // The id fills exactly four bytes: a shorter one is padded with blanks, a longer one is cut.
    for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? uint8_t(id[i]) : uint8_t(' '));
    AppendInt(out, int32_t(content.size()));
    AppendInt(out, int32_t(children.size()));
    out.insert(out.end(), content.begin(), content.end());
    out.insert(out.end(), children.begin(), children.end());
    return out;
}

VoxWriter::Bytes VoxWriter::File(std::span<const uint8_t> mainChildren, int32_t version) {
    Bytes out = {'V', 'O', 'X', ' '};
    AppendInt(out, version);
    // MAIN has no content of its own, so its children start at byte 20: 8 bytes of signature and
    // version, then a 12-byte header.
    Bytes main = Chunk("MAIN", {}, mainChildren);
    out.insert(out.end(), main.begin(), main.end());
    return out;
}

VoxWriter::Bytes VoxWriter::SizeContent(int32_t a, int32_t b, int32_t c) {
    Bytes out;
    AppendInt(out, a);
    AppendInt(out, b);
    AppendInt(out, c);
    return out;
}

VoxWriter::Bytes VoxWriter::XyziContent(std::span<const std::array<uint8_t, 4>> records) {
    Bytes out;
    out.reserve(4 + records.size() * 4);
    AppendInt(out, int32_t(records.size()));
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

VoxWriter::Bytes VoxWriter::RgbaContent(const std::array<engine::Color32, 256>& palette) {
    Bytes out;
    out.reserve(1024);
    for (const auto& c : palette) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
        out.push_back(c.a);
    }
    return out;
}

VoxWriter::Bytes VoxWriter::ToBytes() const {
    std::vector<std::array<uint8_t, 4>> records;
    for (int x = 0; x < grid_.sizeX(); ++x)
        for (int y = 0; y < grid_.sizeY(); ++y)
            for (int z = 0; z < grid_.sizeZ(); ++z)
                if (uint8_t c = grid_(x, y, z))
                    records.push_back({uint8_t(x), uint8_t(z), uint8_t(y), c});  // file y = game z
    // The sizes are swapped like the coordinates above, or voxels could fall outside the declared
    // model. A grid of 4 x 10 x 6 is written as 4 x 6 x 10, and its voxel (1, 7, 2) as (1, 2, 7).
    Bytes children = Chunk("SIZE", SizeContent(grid_.sizeX(), grid_.sizeZ(), grid_.sizeY()));
    Bytes xyzi = Chunk("XYZI", XyziContent(records));
    children.insert(children.end(), xyzi.begin(), xyzi.end());
    if (palette_) {
        Bytes rgba = Chunk("RGBA", RgbaContent(*palette_));
        children.insert(children.end(), rgba.begin(), rgba.end());
    }
    return File(children);
}

bool VoxWriter::Save(const std::string& path) const { return engine::WriteAllBytes(path, ToBytes()); }

}  // namespace kiln
