#pragma once
// PNG (libpng) and JPEG (libjpeg-turbo) encoding and decoding to and from RGBA8 images.
//
// Decoders never crash on foreign, damaged or truncated input: they return std::nullopt and
// log a warning that names `source` (a file path, or a description of the bytes) and the
// reason. Every PNG colour type and bit depth (grey, grey+alpha, palette with or without
// transparency, RGB, RGBA, 1 to 16 bits) decodes to RGBA8; a JPEG decodes with alpha 255.
// Pictures larger than kMaxImageSide on a side are refused, and so is a PNG whose data is too
// short to hold the pixels it declares (nothing is allocated for it).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/image.h"

namespace engine {

inline constexpr int kMaxImageSide = 16384;

enum class ImageFormat { Unknown, PNG, JPEG };

// By the file signature.
ImageFormat SniffImageFormat(std::span<const uint8_t> bytes);

std::optional<Image> DecodePNG(std::span<const uint8_t> bytes, std::string_view source = "PNG data");
std::optional<Image> DecodeJPEG(std::span<const uint8_t> bytes, std::string_view source = "JPEG data");
// PNG or JPEG, whichever the signature says.
std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, std::string_view source = "image data");
// Reads and decodes a PNG or JPEG file; the log names the file.
std::optional<Image> LoadImageFile(const std::string& path);

// An 8-bit RGBA PNG. Empty (with a log line) when the image is empty, too large or its pixel
// buffer does not match its size.
std::vector<uint8_t> EncodePNG(const Image& image);
// A baseline JPEG with 4:2:0 chroma; quality 1..100 (clamped). Alpha is dropped.
std::vector<uint8_t> EncodeJPEG(const Image& image, int quality = 75);

}  // namespace engine
