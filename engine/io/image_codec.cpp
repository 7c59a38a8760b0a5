/*
 * Converts between PNG or JPEG bytes and RGBA8 images in memory, using libpng and TurboJPEG.
 * DecodeImage picks a decoder from the first bytes, and LoadImageFile feeds it a whole file. On
 * the PNG side a PngContext travels through libpng as both error and I/O pointer: the callbacks
 * read or fill it, and its error text survives the longjmp for the caller to log. DecodePngInto
 * and EncodePngInto make the libpng calls, while DecodePNG and EncodePNG own the buffers. Failures
 * come back as nullopt or an empty vector.
 */
#include "engine/io/image_codec.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace engine {
namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Deflate cannot expand data by more than about 1032:1, so a PNG shorter than its pixel data
// divided by this is damaged or hostile.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Both encoders must call this first: they hand bare pixel pointers to C libraries that do not
// know the buffer's length, so a size mismatch would read out of bounds. A 2x3 image needs exactly
// 24 bytes.
bool ValidImage(const Image& image, const char* what) {
    if (image.width <= 0 || image.height <= 0) {
        Log::Warning(Format("image: cannot encode {0}: the image is empty", what));
        return false;
    }
    if (image.width > kMaxImageSide || image.height > kMaxImageSide) {
        Log::Warning(Format("image: cannot encode {0}: {1}x{2} is larger than {3} on a side", what, image.width,
                            image.height, kMaxImageSide));
        return false;
    }
    if (image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
        Log::Warning(Format("image: cannot encode {0}: {1}x{2} needs {3} bytes of pixels but has {4}", what,
                            image.width, image.height, size_t(image.width) * size_t(image.height) * 4,
                            image.rgba.size()));
        return false;
    }
    return true;
}

// ---- PNG -------------------------------------------------------------------------------
// libpng reports errors by longjmp. The functions that call into libpng keep no C++ objects
// with destructors in their own frames; every buffer lives in the context the caller owns,
// and the callbacks never throw.

struct PngContext {
    const uint8_t* data = nullptr;  // reading
    size_t size = 0;
    size_t pos = 0;
    std::vector<uint8_t>* out = nullptr;  // writing
    Image* image = nullptr;
    // One pointer per picture row into the pixel buffer, which therefore must not be reallocated
    // once these are set.
    std::vector<png_bytep> rows;
    char error[256] = {};
};

void PngError(png_structp png, png_const_charp message) {
    auto* ctx = static_cast<PngContext*>(png_get_error_ptr(png));
    // The first message wins. PngRead stores its own text and passes that same buffer to
    // png_error, so printing it again here would copy the buffer onto itself, which is undefined.
    if (ctx->error[0] == '\0') std::snprintf(ctx->error, sizeof ctx->error, "%s", message ? message : "libpng error");
    // This handler must not return to libpng; it jumps to the setjmp in whichever of DecodePngInto
    // and EncodePngInto is running.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t count) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    // pos never exceeds size, so the subtraction cannot wrap, while pos + count might. With size
    // 100 and pos 90, a request for 20 finds 10 left and fails.
    if (ctx->size - ctx->pos < count) {
        std::snprintf(ctx->error, sizeof ctx->error, "the data ends early (truncated after %zu bytes)", ctx->size);
        png_error(png, ctx->error);
    }
    std::memcpy(out, ctx->data + ctx->pos, count);
    ctx->pos += count;
}

void PngWrite(png_structp png, png_bytep data, size_t count) {
    auto* ctx = static_cast<PngContext*>(png_get_io_ptr(png));
    bool stored = true;
    // An exception must not pass through libpng's C frames, so it becomes a flag. png_error is
    // called after the catch block has ended, because a longjmp out of the handler would skip the
    // exception's cleanup.
    try {
        ctx->out->insert(ctx->out->end(), data, data + count);
    } catch (...) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

// Output goes to memory, so there is nothing to flush. Passing null instead would select libpng's
// default, which treats the I/O pointer as a FILE.
void PngFlush(png_structp) {}

// Sets up the buffers of the image declared by the header; false with ctx->error on refusal.
bool PreparePngImage(PngContext* ctx, png_structp png, png_infop info) {
    png_uint_32 w = 0, h = 0;
    int depth = 0, color = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &color, &interlace, nullptr, nullptr);
    if (w == 0 || h == 0 || w > png_uint_32(kMaxImageSide) || h > png_uint_32(kMaxImageSide)) {
        std::snprintf(ctx->error, sizeof ctx->error, "%ux%u is larger than %d on a side", unsigned(w), unsigned(h),
                      kMaxImageSide);
        return false;
    }
    int channels = png_get_channels(png, info);
    // Bytes of one row, rounded up, plus its filter byte. A 100x100 RGBA picture at 8 bits gives
    // (3200 + 7) / 8 + 1 = 401 per row and 40100 in all: a 38-byte input (38 * 1032 = 39216) is
    // refused, 39 bytes (40248) pass. This runs before pixel memory is allocated.
    uint64_t rawRow = (uint64_t(w) * uint64_t(channels) * uint64_t(depth) + 7) / 8 + 1;
    uint64_t raw = rawRow * h;
    if (uint64_t(ctx->size) * kMaxDeflateRatio < raw) {
        std::snprintf(ctx->error, sizeof ctx->error,
                      "%zu bytes cannot hold the pixels of a %ux%u picture (damaged or truncated)", ctx->size,
                      unsigned(w), unsigned(h));
        return false;
    }

    // The steps below bring the PNG layouts to four 8-bit channels: palette and low-depth grey are
    // widened, tRNS becomes alpha, 16 bits shrink to 8, and grey becomes RGB.
    if (color == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (color == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparency) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_scale_16(png);
    if (color == PNG_COLOR_TYPE_GRAY || color == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque alpha is added only when the file brings none of its own, either as a channel or
    // through the tRNS chunk handled above.
    if ((color & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // This and the transforms must come before png_read_update_info, which fixes the row size that
    // is checked next.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // libpng writes whole rows through the row pointers, so a row longer than width * 4 would run
    // into the next one or past the buffer.
    if (png_get_rowbytes(png, info) != size_t(w) * 4) {
        std::snprintf(ctx->error, sizeof ctx->error, "unsupported pixel layout");
        return false;
    }
    try {
        ctx->image->width = int(w);
        ctx->image->height = int(h);
        ctx->image->rgba.assign(size_t(w) * size_t(h) * 4, 0);
        ctx->rows.resize(h);
    } catch (const std::bad_alloc&) {
        std::snprintf(ctx->error, sizeof ctx->error, "out of memory for %ux%u pixels", unsigned(w), unsigned(h));
        return false;
    }
    for (png_uint_32 y = 0; y < h; ++y) ctx->rows[y] = ctx->image->rgba.data() + size_t(y) * size_t(w) * 4;
    return true;
}

bool DecodePngInto(PngContext* ctx) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx, PngError, PngWarning);
    if (png == nullptr) {
        std::snprintf(ctx->error, sizeof ctx->error, "libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(ctx->error, sizeof ctx->error, "libpng could not start");
        return false;
    }
    // An error in the calls below returns here with a non-zero value. png and info are set before
    // this point and not changed before the jump, so both are still valid to destroy.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, ctx, PngRead);
    // Four times the side limit, so a picture moderately over it still reaches PreparePngImage and
    // gets the message that names the limit; libpng rejects anything larger itself.
    png_set_user_limits(png, png_uint_32(kMaxImageSide) * 4, png_uint_32(kMaxImageSide) * 4);
    png_set_chunk_malloc_max(png, 16u << 20);
    png_read_info(png, info);
    if (!PreparePngImage(ctx, png, info)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_read_image(png, ctx->rows.data());
    // Reads on to the end marker, so a file cut off after its last row still fails to decode.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool EncodePngInto(PngContext* ctx) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, ctx, PngError, PngWarning);
    if (png == nullptr) {
        std::snprintf(ctx->error, sizeof ctx->error, "libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(ctx->error, sizeof ctx->error, "libpng could not start");
        return false;
    }
    // On an error the bytes written so far stay in ctx->out; EncodePNG discards them by returning
    // an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, ctx, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(ctx->image->width), png_uint_32(ctx->image->height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, ctx->rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool HasPrefix(std::span<const uint8_t> bytes, const uint8_t* prefix, size_t n) {
    return bytes.size() >= n && std::memcmp(bytes.data(), prefix, n) == 0;
}

}  // namespace

ImageFormat SniffImageFormat(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
    if (HasPrefix(bytes, kPngSignature, sizeof kPngSignature)) return ImageFormat::PNG;
    if (HasPrefix(bytes, kJpeg, sizeof kJpeg)) return ImageFormat::JPEG;
    return ImageFormat::Unknown;
}

std::optional<Image> DecodePNG(std::span<const uint8_t> bytes, std::string_view source) {
    if (!HasPrefix(bytes, kPngSignature, sizeof kPngSignature)) {
        Log::Warning(Format("image: cannot decode {0}: not a PNG (no PNG signature)", source));
        return std::nullopt;
    }
    Image image;
    PngContext ctx;
    ctx.data = bytes.data();
    ctx.size = bytes.size();
    ctx.image = &image;
    if (!DecodePngInto(&ctx)) {
        Log::Warning(Format("image: cannot decode {0}: {1}", source, ctx.error[0] ? ctx.error : "damaged PNG"));
        return std::nullopt;
    }
    return image;
}

std::vector<uint8_t> EncodePNG(const Image& image) {
    if (!ValidImage(image, "PNG")) return {};
    std::vector<uint8_t> out;
    PngContext ctx;
    ctx.out = &out;
    ctx.image = const_cast<Image*>(&image);  // libpng's row type is non-const; rows are only read
    try {
        ctx.rows.resize(size_t(image.height));
        // Only a guess that saves reallocations: one byte per pixel plus 1024. PngWrite grows the
        // vector when the file turns out larger.
        out.reserve(size_t(image.width) * size_t(image.height) + 1024);
    } catch (const std::bad_alloc&) {
        Log::Warning("image: cannot encode PNG: out of memory");
        return {};
    }
    for (int y = 0; y < image.height; ++y)
        ctx.rows[size_t(y)] = const_cast<png_bytep>(image.rgba.data() + size_t(y) * size_t(image.width) * 4);
    if (!EncodePngInto(&ctx)) {
        Log::Warning(Format("image: cannot encode PNG: {0}", ctx.error[0] ? ctx.error : "libpng error"));
        return {};
    }
    return out;
}

// ---- JPEG ------------------------------------------------------------------------------

std::optional<Image> DecodeJPEG(std::span<const uint8_t> bytes, std::string_view source) {
    static constexpr uint8_t kJpeg[2] = {0xFF, 0xD8};
    if (!HasPrefix(bytes, kJpeg, sizeof kJpeg)) {
        Log::Warning(Format("image: cannot decode {0}: not a JPEG (no start-of-image marker)", source));
        return std::nullopt;
    }
    tjhandle tj = tjInitDecompress();
    if (tj == nullptr) {
        Log::Warning(Format("image: cannot decode {0}: {1}", source, tjGetErrorStr2(nullptr)));
        return std::nullopt;
    }
    // The reason arrives as a finished string, so text taken from tjGetErrorStr2(tj) is already
    // copied when the handle is destroyed.
    auto fail = [&](const std::string& reason) -> std::optional<Image> {
        tjDestroy(tj);
        Log::Warning(Format("image: cannot decode {0}: {1}", source, reason));
        return std::nullopt;
    };
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), &w, &h, &subsampling,
                            &colorspace) != 0)
        return fail(std::string("damaged JPEG header: ") + tjGetErrorStr2(tj));
    if (w <= 0 || h <= 0) return fail("damaged JPEG header: no picture size (truncated?)");
    if (w > kMaxImageSide || h > kMaxImageSide)
        return fail(Format("{0}x{1} is larger than {2} on a side", w, h, kMaxImageSide));

    Image image;
    try {
        image.width = w;
        image.height = h;
        image.rgba.assign(size_t(w) * size_t(h) * 4, 0);
    } catch (const std::bad_alloc&) {
        return fail(Format("out of memory for {0}x{1} pixels", w, h));
    }
    // Pitch 0 means rows packed at width * 4 bytes, which matches Image. TJPF_RGBX leaves the
    // fourth byte undefined, so the loop after success sets it to 255.
    if (tjDecompress2(tj, bytes.data(), static_cast<unsigned long>(bytes.size()), image.rgba.data(), w, 0, h,
                      TJPF_RGBX, 0) != 0) {
        std::string message = tjGetErrorStr2(tj);
        // TurboJPEG returns non-zero for warnings too. Only a warning that does not report a
        // premature end lets the picture through.
        bool warningOnly = tjGetErrorCode(tj) == TJERR_WARNING;
        // libjpeg fills the missing part of a truncated file with grey and calls it a warning;
        // a picture with a missing part is refused like any other damaged one.
        if (!warningOnly || message.find("Premature end") != std::string::npos)
            return fail(warningOnly ? "truncated JPEG (" + message + ")" : message);
        Log::Warning(Format("image: {0} decoded with a warning: {1}", source, message));
    }
    tjDestroy(tj);
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

std::vector<uint8_t> EncodeJPEG(const Image& image, int quality) {
    if (!ValidImage(image, "JPEG")) return {};
    quality = std::clamp(quality, 1, 100);
    tjhandle tj = tjInitCompress();
    if (tj == nullptr) {
        Log::Warning(Format("image: cannot encode JPEG: {0}", tjGetErrorStr2(nullptr)));
        return {};
    }
    // Starting from null makes tjCompress2 allocate the buffer, which must go back through tjFree.
    // RGBX ignores the fourth byte, so alpha is lost in the result.
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, image.rgba.data(), image.width, 0, image.height, TJPF_RGBX, &jpeg, &size, TJSAMP_420,
                         quality, 0);
    std::vector<uint8_t> out;
    if (rc != 0) {
        Log::Warning(Format("image: cannot encode JPEG: {0}", tjGetErrorStr2(tj)));
    } else {
        // The exception is caught so that the buffer and the handle below are released even when
        // the copy fails.
        try {
            out.assign(jpeg, jpeg + size);
        } catch (const std::bad_alloc&) {
            Log::Warning("image: cannot encode JPEG: out of memory");
            out.clear();
        }
    }
    tjFree(jpeg);
    tjDestroy(tj);
    return out;
}

// ---- Either ----------------------------------------------------------------------------

std::optional<Image> DecodeImage(std::span<const uint8_t> bytes, std::string_view source) {
    switch (SniffImageFormat(bytes)) {
        case ImageFormat::PNG: return DecodePNG(bytes, source);
        case ImageFormat::JPEG: return DecodeJPEG(bytes, source);
        case ImageFormat::Unknown: break;
    }
    Log::Warning(Format("image: cannot decode {0}: neither a PNG nor a JPEG ({1} bytes)", source, bytes.size()));
    return std::nullopt;
}

std::optional<Image> LoadImageFile(const std::string& path) {
    auto bytes = ReadAllBytes(path);
    if (!bytes) return std::nullopt;
    return DecodeImage(*bytes, "'" + path + "'");
}

}  // namespace engine
