/*
 * Tests the PNG and JPEG codec with pictures from two sources. MakePng turns a PngSpec into file
 * bytes by way of Chunk, Zlib, Put32 and Crc32, so the decoder meets layouts that do not come from
 * the encoder under test. Noise and simple patterns feed the round trips through the encoders.
 * Refused input has to give an empty result and a log line with the caller's name for the data, so
 * the log is cleared before such checks.
 */
#include "engine/io/image_codec.h"

#include <cmath>
#include <cstring>

#include "io_test_support.h"

namespace engine {
namespace {

// ---- A tiny PNG writer, independent of libpng: stored (uncompressed) deflate blocks. ----

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    // The value is inverted on entry and on return, so the result of one call can be passed as crc
    // to continue with the next piece.
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The term 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // Writes the highest byte first, as PNG stores its numbers: 20000 becomes 00 00 4E 20.
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void Chunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data) {
    Put32(png, uint32_t(data.size()));
    // The checksum covers the type and the data but not the length, so these two are joined first.
    // Exactly four characters are taken, without the literal's closing zero.
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, Crc32(body.data(), body.size()));
}

// Wraps the bytes as a zlib stream without compressing them: header, stored blocks, then an
// Adler-32 checksum of the raw data with its high byte first. The do-while loop writes one final
// block even for empty input, which a valid stream needs.
std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block holds its length in 16 bits. 70000 bytes would become a block of 65535
        // marked 0 and one of 4465 marked 1, the mark for the last block.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n));
        z.push_back(uint8_t(n >> 8));
        // The length is followed by its complement, low byte first in both, and a decoder compares
        // the two.
        z.push_back(uint8_t(~n));
        z.push_back(uint8_t(~n >> 8));
        z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
        pos += n;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    return z;
}

// Describes one PNG to write. The values go into the file unchecked, so a test can declare a size
// or colour type that its data does not match. Scanlines are the packed rows, each led by its
// filter byte, which the cases here keep at 0.
struct PngSpec {
    PngSpec(uint32_t w, uint32_t h, uint8_t bitDepth, uint8_t type, uint8_t adam7, std::vector<uint8_t> rows,
            std::vector<uint8_t> plte = {}, std::vector<uint8_t> transparency = {})
        : width(w), height(h), depth(bitDepth), colorType(type), interlace(adam7), scanlines(std::move(rows)),
          palette(std::move(plte)), trns(std::move(transparency)) {}
    uint32_t width, height;
    uint8_t depth, colorType, interlace;
    std::vector<uint8_t> scanlines;  // filter bytes included
    std::vector<uint8_t> palette;    // PLTE
    std::vector<uint8_t> trns;       // tRNS
};

std::vector<uint8_t> MakePng(const PngSpec& s) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, s.width);
    Put32(ihdr, s.height);
    // The two zeros are the compression and filter methods, for which PNG defines no other value.
    ihdr.insert(ihdr.end(), {s.depth, s.colorType, 0, 0, s.interlace});
    Chunk(png, "IHDR", ihdr);
    // The palette has to come before the transparency, and both before the image data. Empty ones
    // are left out, since most colour types do without them.
    if (!s.palette.empty()) Chunk(png, "PLTE", s.palette);
    if (!s.trns.empty()) Chunk(png, "tRNS", s.trns);
    Chunk(png, "IDAT", Zlib(s.scanlines));
    Chunk(png, "IEND", {});
    return png;
}

std::vector<Color32> Pixels(const Image& image) {
    std::vector<Color32> out;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) out.push_back(image.At(x, y));
    return out;
}

// Gives the same picture for the same seed, so a test can build it again to compare. The top byte
// of the state is used because the low bits of such a generator repeat after short runs.
Image Noise(int w, int h, uint32_t seed) {
    Image image(w, h);
    for (uint8_t& b : image.rgba) {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    return image;
}

TEST(ImageCodec, EveryPngColourTypeDecodesToRgba8) {
    struct Case {
        const char* what;
        PngSpec layout;
        std::vector<Color32> expected;
    };
    // The expected values follow from the packing. In "grey 1" the top bits 1, 0, 1 give white,
    // black, white. In "palette 4" the byte 0x10 holds index 1 and then 0. The 16-bit grey 0x1234
    // keeps its high byte 0x12 and equals the key, so its alpha is 0. A palette entry past the end
    // of the transparency list, such as index 2, stays opaque.
    const Case cases[] = {
        {"grey 8", {3, 1, 8, 0, 0, {0, 0, 128, 255}}, {{0, 0, 0, 255}, {128, 128, 128, 255}, {255, 255, 255, 255}}},
        {"grey 1", {3, 1, 1, 0, 0, {0, 0b10100000}}, {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 255, 255, 255}}},
        {"grey+alpha 8", {2, 1, 8, 4, 0, {0, 10, 20, 200, 255}}, {{10, 10, 10, 20}, {200, 200, 200, 255}}},
        {"grey 16 with a transparent key",
         {2, 1, 16, 0, 0, {0, 0x12, 0x34, 0xFF, 0xFF}, {}, {0x12, 0x34}},
         {{0x12, 0x12, 0x12, 0}, {255, 255, 255, 255}}},
        {"palette 8 with transparency",
         {3, 1, 8, 3, 0, {0, 2, 0, 1}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {255, 128}},
         {{0, 0, 255, 255}, {255, 0, 0, 255}, {0, 255, 0, 128}}},
        {"palette 4", {2, 1, 4, 3, 0, {0, 0x10}, {9, 8, 7, 6, 5, 4}}, {{6, 5, 4, 255}, {9, 8, 7, 255}}},
        {"rgb 8, two rows, top row first",
         {1, 2, 8, 2, 0, {0, 255, 0, 0, 0, 0, 0, 255}},
         {{255, 0, 0, 255}, {0, 0, 255, 255}}},
        {"rgb 16",
         {1, 1, 16, 2, 0, {0, 0xFF, 0xFF, 0x80, 0x80, 0x00, 0x00}},
         {{255, 128, 0, 255}}},
        {"rgba 16", {1, 1, 16, 6, 0, {0, 0x00, 0x00, 0xFF, 0xFF, 0x33, 0x33, 0x66, 0x66}}, {{0, 255, 51, 102}}},
        {"rgba 8", {2, 1, 8, 6, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, {{1, 2, 3, 4}, {5, 6, 7, 8}}},
        // Adam7 with 3x1 pixels: pass 1 holds x=0, pass 4 x=2, pass 6 x=1.
        {"rgb 8 interlaced",
         {3, 1, 8, 2, 1, {0, 10, 11, 12, 0, 30, 31, 32, 0, 20, 21, 22}},
         {{10, 11, 12, 255}, {20, 21, 22, 255}, {30, 31, 32, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = DecodePNG(MakePng(c.layout), c.what);
        ASSERT_TRUE(image) << Log::Lines().back().text;
        EXPECT_EQ(image->width, int(c.layout.width));
        EXPECT_EQ(image->height, int(c.layout.height));
        EXPECT_EQ(Pixels(*image), c.expected);
    }
}

TEST(ImageCodec, PngRoundTripIsExact) {
    Image original = Noise(37, 23, 7);
    std::vector<uint8_t> png = EncodePNG(original);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(SniffImageFormat(png), ImageFormat::PNG);
    auto back = DecodeImage(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 23);
    EXPECT_EQ(back->rgba, original.rgba);
}

TEST(ImageCodec, JpegRoundTripIsCloseAndOpaque) {
    // Smooth ramps keep the JPEG loss small, and no channel wraps: blue runs from 128 - 47 = 81 to
    // 128 + 63 = 191. Alpha varies with x to show that it is not carried over.
    Image original(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            original.Set(x, y, Color32(uint8_t(x * 4), uint8_t(y * 5), uint8_t(128 + (x - y)), uint8_t(x)));
    std::vector<uint8_t> jpeg = EncodeJPEG(original, 90);
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(SniffImageFormat(jpeg), ImageFormat::JPEG);
    auto back = DecodeImage(jpeg);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->width, 64);
    ASSERT_EQ(back->height, 48);
    double total = 0;
    int worst = 0;
    for (size_t i = 0; i < original.rgba.size(); ++i) {
        if (i % 4 == 3) {
            EXPECT_EQ(back->rgba[i], 255);
            continue;
        }
        int d = std::abs(int(back->rgba[i]) - int(original.rgba[i]));
        total += d;
        worst = std::max(worst, d);
    }
    // The average is over the 9216 colour samples, because alpha was skipped above.
    EXPECT_LT(total / (64 * 48 * 3), 2.0);
    EXPECT_LT(worst, 16);
    // Lower quality gives a smaller file.
    EXPECT_LT(EncodeJPEG(Noise(64, 64, 3), 30).size(), EncodeJPEG(Noise(64, 64, 3), 95).size());
}

TEST(ImageCodec, JpegKeepsTheTopRowOnTop) {
    Image image(16, 16, Color32(0, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) image.Set(x, y, Color32(255, 255, 255));
    auto back = DecodeJPEG(EncodeJPEG(image));
    ASSERT_TRUE(back);
    // Rows 1 and 14 lie well away from the edge between the halves, where compression could blur
    // the values. A picture decoded upside down would fail both checks.
    EXPECT_GT(back->At(8, 1).r, 230);
    EXPECT_LT(back->At(8, 14).r, 25);
}

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(ImageCodec, DamagedTruncatedOrForeignInputIsRefusedWithALogLine) {
    const std::vector<uint8_t> png = EncodePNG(Noise(64, 64, 11));
    const std::vector<uint8_t> jpeg = EncodeJPEG(Noise(64, 64, 12), 80);

    std::vector<uint8_t> flipped = png;
    flipped[flipped.size() / 2] ^= 0x40;  // inside the image data: its checksum no longer matches

    // The 20001 bytes are just what one such row needs, so the width alone is the reason for
    // refusal.
    PngSpec wide{20000, 1, 8, 0, 0, std::vector<uint8_t>(20001, 0)};
    // 16000 is below the limit of 16384, so the size check lets it through and the comparison with
    // the actual data has to stop it. The full picture would take 16000 * 16000 * 4 =
    // 1,024,000,000 bytes.
    PngSpec bomb{16000, 16000, 8, 6, 0, std::vector<uint8_t>(100, 0)};  // declares 1 GB in 100 bytes
    PngSpec badType{1, 1, 8, 5, 0, {0, 0}};
    std::vector<uint8_t> noIend = MakePng({2, 1, 8, 0, 0, {0, 1, 2}});
    // The closing chunk takes 12 bytes: length, type and checksum, with no data. All pixels are
    // still there, yet the file must count as truncated.
    noIend.resize(noIend.size() - 12);

    // A JPEG whose frame header declares 20000 pixels across.
    std::vector<uint8_t> wideJpeg = jpeg;
    // FF C0 starts the frame header. After it come two bytes of length, one of precision and two
    // of height, so the width sits at offsets 7 and 8, high byte first: 78 and 32. The height
    // stays 64, hence "20000x64" in the expected message.
    for (size_t i = 0; i + 9 < wideJpeg.size(); ++i)
        if (wideJpeg[i] == 0xFF && wideJpeg[i + 1] == 0xC0) {
            wideJpeg[i + 7] = uint8_t(20000 >> 8);
            wideJpeg[i + 8] = uint8_t(20000 & 0xFF);
            break;
        }

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;  // a fragment of the log line
    };
    const Case cases[] = {
        {"empty", {}, "neither"},
        {"text", Bytes("just some text, not a picture"), "neither"},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), "truncated"},
        {"png cut in half", std::vector<uint8_t>(png.begin(), png.begin() + long(png.size() / 2)), "truncated"},
        {"png without its end", noIend, "truncated"},
        {"png with a flipped bit", flipped, "CRC"},
        {"png wider than the limit", MakePng(wide), "larger than 16384"},
        {"png declaring more than it holds", MakePng(bomb), "cannot hold"},
        {"png with an invalid colour type", MakePng(badType), "IHDR"},
        {"jpeg cut in half", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2)), "truncated"},
        {"jpeg wider than the limit", wideJpeg, "20000x64 is larger than 16384"},
        {"jpeg header only", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20), "damaged JPEG header"},
        {"jpeg marker then garbage", Bytes("\xFF\xD8\xFF\xE0garbage garbage garbage"), "damaged JPEG header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        // The case name doubles as the source name, so the log line can be tied to its input.
        EXPECT_EQ(DecodeImage(c.bytes, c.what), std::nullopt);
        ASSERT_TRUE(Log::Contains(c.what));
        EXPECT_TRUE(Log::Contains(c.reason)) << Log::Lines().back().text;
    }
    // The format-specific decoders refuse the other format.
    Log::Clear();
    EXPECT_EQ(DecodePNG(jpeg, "a jpeg"), std::nullopt);
    EXPECT_TRUE(Log::Contains("a jpeg: not a PNG"));
    EXPECT_EQ(DecodeJPEG(png, "a png"), std::nullopt);
    EXPECT_TRUE(Log::Contains("a png: not a JPEG"));
}

TEST(ImageCodec, EncodersRefuseInvalidImages) {
    Image broken(4, 4);
    // A 4x4 picture needs 64 bytes, so 10 contradict its size. The default image below is refused
    // as well, and each refusal logs one line.
    broken.rgba.resize(10);
    Log::Clear();
    EXPECT_TRUE(EncodePNG(broken).empty());
    EXPECT_TRUE(EncodeJPEG(Image()).empty());
    EXPECT_EQ(Log::Count("cannot encode"), 2u);
}

using ImageFiles = testing_io::TempFolderTest;

TEST_F(ImageFiles, LoadImageFileNamesTheFileOnFailure) {
    std::string good = Path("thumb.png"), bad = Path("bad.jpg");
    ASSERT_TRUE(WriteAllBytes(good, EncodePNG(Noise(5, 5, 1))));
    // The start looks like a JPEG, so the failure comes from decoding, while the missing file
    // below fails at reading. Both have to name the path.
    ASSERT_TRUE(WriteAllText(bad, "\xFF\xD8\xFF not really"));
    auto loaded = LoadImageFile(good);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->rgba, Noise(5, 5, 1).rgba);
    Log::Clear();
    EXPECT_EQ(LoadImageFile(bad), std::nullopt);
    EXPECT_TRUE(Log::Contains(bad));
    EXPECT_EQ(LoadImageFile(Path("missing.png")), std::nullopt);
    EXPECT_TRUE(Log::Contains(Path("missing.png")));
}

}  // namespace
}  // namespace engine
