#pragma once
// A flat picture as a one-voxel-thick model: every pixel that is not white becomes a cell whose
// colour index is the pixel's grey key, so pixels of one grey level share one colour and one
// number whatever their hue.
//
// Grey key of (r, g, b): the whole part of 255 - 255 * (0.299 r + 0.587 g + 0.114 b), 0..255.
// Key 0 (white and near-white) makes no cell. A pixel that is not opaque is seen over white,
// the picture's background: a fully transparent pixel makes no cell, a half-transparent one
// counts with its colour blended into white.
//
// Cells are visited columns outer, rows inner, row 0 at the bottom; cell (x, y) is the voxel
// (x, y, 0, key). Voxel coordinates are single bytes, so a picture may be at most 256 pixels
// wide and high; a larger one is refused (it would alias cells and their saved progress).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/color_counts.h"
#include "core/mv_main_chunk.h"
#include "core/mv_voxel.h"
#include "core/voxel_grid.h"
#include "engine/io/image.h"
#include "engine/math/color.h"

namespace kiln {

struct PictureCell {
    MVVoxel voxel;         // (column, row from the bottom, 0, grey key)
    engine::Color colour;  // the pixel's colour as seen over white, alpha 1
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<PictureCell> cells;  // in visit order
    UsedPalette usedPallate;         // the keys that occur, ascending
    Palette palette{};               // entry k: the colour of the last cell of key k visited
    ColorCounts colorCountArray{};   // cells per key
    VoxelGrid voxels;                // width x height x 1, each cell its key (0: no cell)

    // The number shown on cells of key k: its position in usedPallate plus 1 (0 when unused).
    int ColorNumber(int key) const;
};

class PictureDecoder {
public:
    static constexpr int kMaxPictureSide = 256;
    // Largest picture file read: a 256 x 256 picture at 16 bits per channel stored without
    // compression is about 0.5 MB; the rest is room for generous ancillary chunks.
    static constexpr uint64_t kMaxPictureFileBytes = uint64_t(16) << 20;

    static int GreyKey(const engine::Color& colour);
    static int GreyKey(engine::Color32 pixel);
    // The pixel over a white background, alpha 1.
    static engine::Color OverWhite(engine::Color32 pixel);

    // The model of a decoded image (rows top first, as image files hold them). Nullopt, with
    // a log line naming `source`, for an empty image, one wider or higher than 256 pixels, and
    // one without a single cell to paint.
    static std::optional<DecodedPicture> FromImage(const engine::Image& image, std::string_view source);
    // Width and height as a PNG or JPEG header states them, without decoding; nullopt when
    // the header does not say.
    static std::optional<std::pair<uint32_t, uint32_t>> DeclaredSize(std::span<const uint8_t> bytes);
    // Decodes PNG (or JPEG) bytes first; nullopt with a log line for empty or undecodable bytes.
    static std::optional<DecodedPicture> Decode(std::span<const uint8_t> bytes, std::string_view source);
    // Reads the file first; nullopt with a log line when it is missing, unreadable or empty.
    static std::optional<DecodedPicture> Load(const std::string& path);
};

}  // namespace kiln
