// Pictures as models: grey keys, visit order, placement in the grid, refused pictures.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/io/image_codec.h"
#include "painting/picture_decoder.h"

namespace kiln {
namespace {

using engine::Color;
using engine::Color32;

TEST(GreyKey, LevelsFromTheWeightedGrey) {
    struct Case {
        Color colour;
        int key;
    };
    // The key is 255 minus the weighted grey times 255, with the fraction cut off and not rounded.
    // The weights are 0.299 for red, 0.587 for green and 0.114 for blue, so pure green gives
    // 105.315 and key 105.
    const Case cases[] = {
        {{1, 1, 1}, 0},            // white makes no cell
        {{0, 0, 0}, 255},          // black
        {{0.5f, 0.5f, 0.5f}, 127}, // 127.5 truncated
        {{1, 0, 0}, 178},          // red: 255 - 76.245
        {{0.299f, 0.299f, 0.299f}, 178},  // the grey of red's level: the same key
        {{0, 1, 0}, 105},          // 255 - 149.685
        {{0, 0, 1}, 225},          // 255 - 29.07
        {{0.999f, 0.999f, 0.999f}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureDecoder::GreyKey(c.colour), c.key) << c.colour.r << "," << c.colour.g << "," << c.colour.b;
}

TEST(GreyKey, EveryEightBitGreyGetsItsExactLevel) {
    // g/255 grey is exactly 255 - g; a rounding error must not shave it to 254 - g.
    for (int g = 0; g < 256; ++g) {
        // Both overloads are run over all 256 levels, as byte colours and float colours must land
        // on the same key. Level 77 gives 178 either way.
        EXPECT_EQ(PictureDecoder::GreyKey(Color32{uint8_t(g), uint8_t(g), uint8_t(g), 255}), 255 - g) << g;
        const Color c(g / 255.0f, g / 255.0f, g / 255.0f);
        EXPECT_EQ(PictureDecoder::GreyKey(c), 255 - g) << g;
    }
}

TEST(GreyKey, TransparentPixelsAreSeenOverWhite) {
    EXPECT_EQ(PictureDecoder::GreyKey(Color32{0, 0, 0, 0}), 0);        // no cell, not a black one
    // With alpha 0 the stored colour does not matter: 30, 60, 90 is seen as plain white and makes
    // no cell.
    EXPECT_EQ(PictureDecoder::GreyKey(Color32{30, 60, 90, 0}), 0);
    // White shines through with 127 of 255 parts, so the seen grey is 127 and the key is 255 - 127
    // = 128.
    EXPECT_EQ(PictureDecoder::GreyKey(Color32{0, 0, 0, 128}), 128);    // half black over white
    EXPECT_EQ(PictureDecoder::GreyKey(Color32{0, 0, 0, 255}), 255);
    // Alpha 51 is a fifth. Red stays at 1, since both layers are full there, while green takes 0.8
    // from the white below. The result itself is opaque.
    const Color half = PictureDecoder::OverWhite(Color32{255, 0, 0, 51});
    EXPECT_FLOAT_EQ(half.r, 1.0f);
    EXPECT_FLOAT_EQ(half.g, 0.8f);
    EXPECT_FLOAT_EQ(half.a, 1.0f);
}

// An image from rows written top row first, as a viewer shows them.
engine::Image Picture(const std::vector<std::vector<Color32>>& rowsTopFirst) {
    // The width is taken from the first row, so there must be at least one row and all rows must
    // be equally long. Image row 0 is the top one, while voxel row 0 is the bottom one, so the
    // decoder turns the rows over.
    engine::Image img(int(rowsTopFirst[0].size()), int(rowsTopFirst.size()));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.Set(x, y, rowsTopFirst[size_t(y)][size_t(x)]);
    return img;
}

constexpr Color32 W{255, 255, 255, 255};
constexpr Color32 K{0, 0, 0, 255};
constexpr Color32 R{255, 0, 0, 255};
constexpr Color32 G{76, 76, 76, 255};   // key 179
constexpr Color32 T{0, 0, 0, 0};

TEST(PictureModel, CellsAreVisitedColumnsOuterRowsInnerFromTheBottomLeft) {
    // 4 x 3; row 0 is the bottom row.
    const engine::Image img = Picture({
        {K, W, G, T},  // row 2
        {W, R, W, W},  // row 1
        {G, W, K, R},  // row 0
    });
    auto pic = PictureDecoder::FromImage(img, "p.png");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width, 4);
    EXPECT_EQ(pic->height, 3);
    std::vector<MVVoxel> order;
    for (const PictureCell& c : pic->cells) order.push_back(c.voxel);
    // Column 0 is read upwards first: G at row 0, white skipped at row 1, K at row 2. Then come
    // columns 1 to 3 in the same way. White and transparent pixels leave no entry, which makes six
    // cells out of twelve pixels.
    const std::vector<MVVoxel> expected = {{0, 0, 0, 179}, {0, 2, 0, 255}, {1, 1, 0, 178},
                                           {2, 0, 0, 255}, {2, 2, 0, 179}, {3, 0, 0, 178}};
    EXPECT_EQ(order, expected);
    // The used keys are in ascending order, and a colour's number is its place in that order
    // counted from 1. 178 is number 1 and 255 number 3, while a key that is not in use gets 0.
    EXPECT_EQ(pic->usedPallate, (UsedPalette{178, 179, 255}));
    EXPECT_EQ(pic->ColorNumber(178), 1);
    EXPECT_EQ(pic->ColorNumber(255), 3);
    EXPECT_EQ(pic->ColorNumber(0), 0);
    EXPECT_EQ(pic->colorCountArray[178], 2);
    EXPECT_EQ(pic->colorCountArray[179], 2);
    EXPECT_EQ(pic->colorCountArray[255], 2);
    EXPECT_EQ(pic->colorCountArray[0], 0);
    EXPECT_EQ(pic->voxels.sizeX(), 4);
    EXPECT_EQ(pic->voxels.sizeY(), 3);
    EXPECT_EQ(pic->voxels.sizeZ(), 1);
    EXPECT_EQ(pic->voxels(0, 2, 0), 255);
    EXPECT_EQ(pic->voxels(3, 2, 0), 0);  // transparent: no cell
    EXPECT_EQ(pic->voxels(1, 0, 0), 0);
}

TEST(PictureModel, PixelsOfOneGreyLevelShareAColourAndTheLastVisitedGivesItsLook) {
    // Red comes to 178.755, which is cut to 178, so two quite different colours meet on one key.
    // The palette has one entry for each key, and the later pixel overwrites it.
    const Color32 grey{77, 77, 77, 255};  // 255 - 77 = 178, as red
    const engine::Image img = Picture({{R, grey}});
    auto pic = PictureDecoder::FromImage(img, "p.png");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->usedPallate, (UsedPalette{178}));
    EXPECT_EQ(pic->colorCountArray[178], 2);
    const Color c = pic->palette[178];  // the grey pixel at column 1 was visited last
    EXPECT_FLOAT_EQ(c.r, 77 / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 77 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(PictureModel, RefusedPictures) {
    struct Case {
        const char* name;
        engine::Image image;
        const char* message;
    };
    // Either side alone can break the limit of 256. The blank picture is small enough but has
    // nothing to paint, because both its white and its transparent pixels have key 0.
    const Case cases[] = {
        {"257 wide", engine::Image(257, 1, K), "is 257 x 1 pixels; pictures may be at most 256 pixels wide and high"},
        {"300 high", engine::Image(2, 300, K), "is 2 x 300 pixels"},
        {"blank", Picture({{W, T}, {T, W}}), "is blank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps older messages, so it is cleared before each attempt. Otherwise a message
        // from the direct call could satisfy the check after Decode.
        engine::Log::Clear();
        EXPECT_FALSE(PictureDecoder::FromImage(c.image, "pic.png"));
        EXPECT_TRUE(engine::Log::Contains(std::string("pic.png: the picture ") + c.message)) << c.message;
        // The same through the file bytes.
        const std::vector<uint8_t> png = engine::EncodePNG(c.image);
        ASSERT_FALSE(png.empty());
        engine::Log::Clear();
        EXPECT_FALSE(PictureDecoder::Decode(png, "pic.png"));
        EXPECT_TRUE(engine::Log::Contains(c.message));
    }
    // The largest allowed size is still accepted: 256 times 256 black pixels give 65536 cells, and
    // the last one visited is the top right corner.
    auto largest = PictureDecoder::FromImage(engine::Image(256, 256, K), "big.png");
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->cells.size(), 65536u);
    EXPECT_EQ(largest->cells.back().voxel, MVVoxel(255, 255, 0, 255));
}

TEST(PictureModel, OversizedFilesAreRefusedFromTheirHeader) {
    const std::vector<uint8_t> png = engine::EncodePNG(engine::Image(300, 7, K));
    const std::vector<uint8_t> jpeg = engine::EncodeJPEG(engine::Image(5, 400, K));
    EXPECT_EQ(PictureDecoder::DeclaredSize(png), (std::pair<uint32_t, uint32_t>(300, 7)));
    EXPECT_EQ(PictureDecoder::DeclaredSize(jpeg), (std::pair<uint32_t, uint32_t>(5, 400)));
    // In a PNG the height begins at byte 20, after the 8 byte signature, the chunk's length and
    // type, and the width. Twenty bytes therefore hold no full size, and the result is empty.
    EXPECT_FALSE(PictureDecoder::DeclaredSize(std::vector<uint8_t>(png.begin(), png.begin() + 20)));
    engine::Log::Clear();
    EXPECT_FALSE(PictureDecoder::Decode(jpeg, "tall.jpg"));
    EXPECT_TRUE(engine::Log::Contains("tall.jpg: the picture is 5 x 400 pixels; pictures may be at most 256"));
    // A JPEG of an allowed size opens (with its keys from the decoded, slightly lossy pixels).
    auto small = PictureDecoder::Decode(engine::EncodeJPEG(engine::Image(8, 8, K), 95), "small.jpg");
    ASSERT_TRUE(small);
    // Only the number of cells is checked. Lossy pixels may shift a key by a little, but
    // near-black ones stay far from key 0.
    EXPECT_EQ(small->cells.size(), 64u);
}

TEST(PictureModel, EmptyAndForeignBytesOpenNothing) {
    engine::Log::Clear();
    EXPECT_FALSE(PictureDecoder::Decode({}, "empty.png"));
    EXPECT_TRUE(engine::Log::Contains("empty.png: the picture file is empty"));
    const uint8_t text[] = {'V', 'O', 'X', ' ', 1, 2, 3, 4};
    EXPECT_FALSE(PictureDecoder::Decode(text, "model.png"));
    EXPECT_TRUE(engine::Log::Contains("model.png: not a picture the game can open"));
    std::vector<uint8_t> png = engine::EncodePNG(Picture({{K, R}, {G, W}}));
    // Half a file still begins like a PNG, so this reaches the decoding itself and not just the
    // check for a foreign format.
    png.resize(png.size() / 2);  // truncated
    EXPECT_FALSE(PictureDecoder::Decode(png, "cut.png"));
    // A file that cannot be read ends in the same empty result as a bad one, so callers have one
    // failure to handle.
    EXPECT_FALSE(PictureDecoder::Load("/no/such/picture.png"));
}

}  // namespace
}  // namespace kiln
