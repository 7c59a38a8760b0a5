/*
 * Turns picture bytes into the cells, palette and counts of a paintable model. Load reads a file
 * and hands its bytes to Decode, which checks the size stated in the header, decodes the image and
 * passes it to FromImage, where the model is built. FromImage first finds the grey keys in use,
 * then fills the cells. A failure at any stage is logged with the source name and ends in nullopt,
 * and the functions share no state between calls.
 */
#include "painting/picture_decoder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"

namespace kiln {

std::optional<std::pair<uint32_t, uint32_t>> PictureDecoder::DeclaredSize(std::span<const uint8_t> bytes) {
    // This does no bounds check of its own, so the size must be tested before each use.
    auto be16 = [&](size_t at) { return (uint32_t(bytes[at]) << 8) | uint32_t(bytes[at + 1]); };
    switch (engine::SniffImageFormat(bytes)) {
        case engine::ImageFormat::PNG:
            // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
            if (bytes.size() < 24 || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) return std::nullopt;
            return std::pair((be16(16) << 16) | be16(18), (be16(20) << 16) | be16(22));
        case engine::ImageFormat::JPEG: {
            // Walk the marker segments up to the first start-of-frame: height, then width.
            size_t pos = 2;
            // Four bytes cover the marker and its length field. Every path either returns or moves
            // pos forward, so the walk ends even on malformed data.
            while (pos + 4 <= bytes.size()) {
                if (bytes[pos] != 0xFF) return std::nullopt;
                const uint8_t marker = bytes[pos + 1];
                if (marker == 0xFF) {  // fill byte
                    ++pos;
                    continue;
                }
                if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
                    pos += 2;
                    continue;
                }
                if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or scan data
                const size_t length = be16(pos + 2);
                // C4, C8 and CC lie inside the frame range but are not frame headers, so they are
                // stepped over like other segments.
                const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
                if (frame) {
                    // The size fields end at pos + 8, and a length of 7 is the least that covers
                    // the length field, the precision byte and both sizes.
                    if (pos + 9 > bytes.size() || length < 7) return std::nullopt;
                    return std::pair(be16(pos + 7), be16(pos + 5));
                }
                if (length < 2) return std::nullopt;
                // The length counts its own two bytes but not the marker's: a length of 16 at pos
                // 2 leads to pos 20.
                pos += 2 + length;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

int DecodedPicture::ColorNumber(int key) const {
    // The binary search needs usedPallate in ascending order. With keys 40 and 90, key 90 gives 2
    // and key 50 gives 0.
    auto it = std::lower_bound(usedPallate.begin(), usedPallate.end(), key);
    if (it == usedPallate.end() || *it != key) return 0;
    return int(it - usedPallate.begin()) + 1;
}

int PictureDecoder::GreyKey(const engine::Color& colour) {
    const double grey = 0.299 * double(colour.r) + 0.587 * double(colour.g) + 0.114 * double(colour.b);
    const double value = 255.0 - 255.0 * grey;
    // Truncated towards zero. A value a float rounding error short of a whole number (an 8-bit
    // grey g/255 is exactly 255 - g) is that whole number; colours of 8-bit channels never lie
    // closer than 0.001 below one.
    const double whole = std::trunc(value + 1e-4);
    // The clamp keeps channels outside 0..1 from giving a key beyond a byte. Alpha plays no part
    // here.
    return int(std::clamp(whole, 0.0, 255.0));
}

engine::Color PictureDecoder::OverWhite(engine::Color32 pixel) {
    if (pixel.a == 255) return engine::Color(pixel.r / 255.0f, pixel.g / 255.0f, pixel.b / 255.0f, 1.0f);
    const float a = pixel.a / 255.0f;
    // Black at alpha 128 gives 127/255 in each channel, and so key 128.
    auto blend = [a](uint8_t c) { return (c / 255.0f) * a + (1.0f - a); };
    return engine::Color(blend(pixel.r), blend(pixel.g), blend(pixel.b), 1.0f);
}

int PictureDecoder::GreyKey(engine::Color32 pixel) {
    if (pixel.a == 0) return 0;
    if (pixel.a != 255) return GreyKey(OverWhite(pixel));
    // Exactly, in thousandths: 255 - (0.299 r + 0.587 g + 0.114 b) with r, g, b in 0..255.
    const int thousandths = 255000 - (299 * pixel.r + 587 * pixel.g + 114 * pixel.b);
    // The weights add up to 1000, so the result stays within 0..255 without a clamp. Pure red
    // leaves 178755 and gives 178; (255, 255, 254) leaves 114 and gives 0, so it makes no cell.
    return thousandths / 1000;
}

std::optional<DecodedPicture> PictureDecoder::FromImage(const engine::Image& image, std::string_view source) {
    if (image.empty()) {
        engine::Log::Errorf("{0}: the picture has no pixels", source);
        return std::nullopt;
    }
    // This must come before the cells are built, since their coordinates are cast to single bytes.
    // Decode's earlier check does not replace it, because a header may yield no size.
    if (image.width > kMaxPictureSide || image.height > kMaxPictureSide) {
        engine::Log::Errorf("{0}: the picture is {1} x {2} pixels; pictures may be at most {3} pixels wide and high",
                            source, image.width, image.height, kMaxPictureSide);
        return std::nullopt;
    }
    const int w = image.width, h = image.height;
    DecodedPicture pic;
    pic.width = w;
    pic.height = h;
    pic.voxels = VoxelGrid(w, h, 1);

    // First pass: the keys in use. Second pass: cells, colours and counts in visit order.
    bool used[256] = {};
    // Keys are stored column by column, in visit order, so the second pass can reuse them with the
    // same index formula.
    std::vector<uint8_t> keys(size_t(w) * size_t(h));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const int key = GreyKey(image.At(x, h - 1 - y));  // row 0 is the bottom row
            keys[size_t(x) * size_t(h) + size_t(y)] = uint8_t(key);
            if (key != 0) used[key] = true;
        }
    // Counting upwards leaves the list sorted, as ColorNumber requires.
    for (int k = 1; k < 256; ++k)
        if (used[k]) pic.usedPallate.push_back(k);
    if (pic.usedPallate.empty()) {
        engine::Log::Errorf("{0}: the picture is blank (every pixel is white or transparent); nothing to paint", source);
        return std::nullopt;
    }

    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const uint8_t key = keys[size_t(x) * size_t(h) + size_t(y)];
            if (key == 0) continue;
            const engine::Color colour = OverWhite(image.At(x, h - 1 - y));
            // Pixels of different hues can share a key, so a later one overwrites this entry,
            // while each cell keeps its own colour.
            pic.palette[key] = colour;
            pic.colorCountArray[key] += 1;
            pic.voxels(x, y, 0) = key;
            pic.cells.push_back({MVVoxel(uint8_t(x), uint8_t(y), 0, key), colour});
        }
    return pic;
}

std::optional<DecodedPicture> PictureDecoder::Decode(std::span<const uint8_t> bytes, std::string_view source) {
    if (bytes.empty()) {
        engine::Log::Errorf("{0}: the picture file is empty", source);
        return std::nullopt;
    }
    // The size is stated in the file's header: refuse an oversized picture before decoding it.
    if (std::optional<std::pair<uint32_t, uint32_t>> size = DeclaredSize(bytes)) {
        if (size->first > uint32_t(kMaxPictureSide) || size->second > uint32_t(kMaxPictureSide)) {
            engine::Log::Errorf("{0}: the picture is {1} x {2} pixels; pictures may be at most {3} pixels wide and high",
                                source, size->first, size->second, kMaxPictureSide);
            return std::nullopt;
        }
    }
    std::optional<engine::Image> image = engine::DecodeImage(bytes, source);
    if (!image) {
        engine::Log::Errorf("{0}: not a picture the game can open", source);
        return std::nullopt;
    }
    return FromImage(*image, source);
}

std::optional<DecodedPicture> PictureDecoder::Load(const std::string& path) {
    std::optional<std::vector<uint8_t>> bytes = engine::ReadAllBytes(path, kMaxPictureFileBytes);
    if (!bytes) {
        engine::Log::Errorf("{0}: the picture cannot be read", path);
        return std::nullopt;
    }
    // An empty buffer is not caught here; Decode rejects it.
    return Decode(*bytes, path);
}

}  // namespace kiln
