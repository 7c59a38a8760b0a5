/*
 * Loads a thumbnail through checks that run from cheap to costly: existence, byte limit, declared
 * size, then the full decode. Each failed check ends the load with no image.
 */
#include "capture/thumbnail_file.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "painting/picture_decoder.h"

namespace kiln::ThumbnailFile {

std::optional<engine::Image> Load(const std::string& path) {
    if (!engine::Exists(path)) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes = engine::ReadAllBytes(path, kMaxBytes);
    if (!bytes || bytes->empty()) {
        engine::Log::Warning(path + ": the thumbnail cannot be read");
        return std::nullopt;
    }
    const auto size = PictureDecoder::DeclaredSize(*bytes);
    if (!size) {
        engine::Log::Warning(path + ": not a thumbnail the game can show");
        return std::nullopt;
    }
    // The declared size is tested before decoding, so a small file that claims huge dimensions
    // never has its pixels unpacked. A side of 512 passes and 513 is refused.
    if (size->first > uint32_t(kMaxSide) || size->second > uint32_t(kMaxSide)) {
        engine::Log::Warningf("{0}: the thumbnail is {1} x {2} pixels; thumbnails are at most {3} pixels wide and high", path,
                              size->first, size->second, kMaxSide);
        return std::nullopt;
    }
    return engine::DecodeImage(*bytes, path);
}

}  // namespace kiln::ThumbnailFile
