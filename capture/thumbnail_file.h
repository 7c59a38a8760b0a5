#pragma once
// A thumbnail of the "Thumbnail" folder as the gallery and the island read it. The capture
// writes 512 x 512 pictures there; anything else in the folder (a foreign file, a damaged or an
// oversized one) is refused before it is decoded, by the size its header states, as pictures
// are, and the caller shows its placeholder.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/image.h"

namespace kiln::ThumbnailFile {

inline constexpr int kMaxSide = 512;
inline constexpr uint64_t kMaxBytes = uint64_t(8) << 20;

// The decoded thumbnail; none (with a log line naming the file) when it is missing, not a
// PNG or JPEG, larger than kMaxSide on a side or than kMaxBytes, or damaged.
std::optional<engine::Image> Load(const std::string& path);

}  // namespace kiln::ThumbnailFile
