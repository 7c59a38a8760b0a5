/*
 * Checks text layout by giving strings to one 600 x 400 label and reading back measured widths,
 * line breaks, glyph rectangles and atlas pixels. The helpers assign the string and then ask the
 * label for its layout, so font size, alignment or rectangle must be set before the call.
 * Expectations compare one layout with another or allow a tolerance, because exact sizes depend on
 * the font.
 */
#include <string>

#include "ui_test_support.h"

namespace ui_test {
namespace {

class TextTest : public UiWorld {
protected:
    Text* label = nullptr;

    void SetUp() override {
        UiWorld::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test measures text
        // without a font.
        ASSERT_NE(Font::Default(), nullptr) << "the CJK font (fonts-wqy-microhei) must be installed";
        label = Box("Label", root(), {0, 0}, {600, 400})->gameObject().AddComponent<Text>();
        label->fontSize = 40;
    }
    // Returns a reference, not a copy, so tests take the numbers they need before laying out the
    // next string.
    const TextLayout& Layout(const std::string& s) {
        label->text = s;
        return label->layout();
    }
    // The text of each drawn line.
    std::vector<std::u32string> Lines(const std::string& s) {
        // Line ranges count code points, not bytes: "金币" is six bytes of UTF-8 but two characters,
        // so slicing the raw string would cut characters apart.
        std::u32string all = DecodeUtf8(s);
        std::vector<std::u32string> out;
        for (const TextLine& l : Layout(s).lines) out.push_back(all.substr(size_t(l.firstChar), size_t(l.charCount)));
        return out;
    }
};

TEST_F(TextTest, MoreGlyphsMeasureWider) {
    float w1 = Layout("Coins").preferredWidth;
    float w2 = Layout("Coins Coins").preferredWidth;
    float zh = Layout("金币").preferredWidth;
    float zh2 = Layout("金币金币").preferredWidth;
    EXPECT_GT(w1, 40);
    EXPECT_GT(w2, 2 * w1);  // and the space between
    EXPECT_GT(zh, 60) << "two ideographs of about one em each";
    EXPECT_NEAR(zh2, 2 * zh, 2);
    label->fontStyle = FontStyle::Bold;
    EXPECT_GT(Layout("Coins").preferredWidth, w1);
    // Bold alone widens the text, so it is undone before the size doubles from 40 to 80 and the
    // width is expected to double.
    label->fontStyle = FontStyle::Normal;
    label->fontSize = 80;
    EXPECT_NEAR(Layout("Coins").preferredWidth, 2 * w1, 3);
}

TEST_F(TextTest, LineBreaksAndWrapping) {
    // Three newlines make four lines. The empty third one counts and takes its full height below.
    EXPECT_EQ(Layout("one\ntwo\n\nfour").lines.size(), 4u);
    float lineHeight = label->layout().lineHeight;
    EXPECT_GT(lineHeight, 40);
    EXPECT_NEAR(label->layout().preferredHeight, 4 * lineHeight, 0.01f);

    // Words wrap at spaces, never inside a word, and every line fits the width.
    auto lines = Lines("Paint every voxel with the colour of its number");
    ASSERT_GE(lines.size(), 2u);
    for (const TextLine& l : label->layout().lines) EXPECT_LE(l.width, 600.5f);
    // Wrapping drops the space at each break, so joining the lines with single spaces must give
    // back the sentence. A lost or split word would show here.
    std::u32string joined;
    for (const auto& l : lines) {
        EXPECT_NE(l.front(), U' ');
        EXPECT_NE(l.back(), U' ');
        joined += (joined.empty() ? U"" : U" ") + l;
    }
    EXPECT_EQ(joined, DecodeUtf8("Paint every voxel with the colour of its number"));

    // Chinese wraps between characters; closing punctuation stays with the character before it.
    label->GetComponent<RectTransform>()->SetSizeDelta({205, 400});  // five ideographs a line
    // 205 units hold five ideographs of about 40 units each, so these twelve characters have to
    // wrap.
    lines = Lines("涂满每一个方块，获得金币");
    ASSERT_GE(lines.size(), 2u);
    for (const auto& l : lines) EXPECT_NE(l.front(), U'，');
    // Overflow does not wrap.
    label->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lines("涂满每一个方块，获得金币").size(), 1u);
}

TEST_F(TextTest, AlignmentTruncationAndBestFit) {
    auto firstGlyphX = [&](TextAnchor a) {
        label->alignment = a;
        return Layout("12").glyphs.front().rect.x;
    };
    float left = firstGlyphX(TextAnchor::MiddleLeft);
    float centre = firstGlyphX(TextAnchor::MiddleCenter);
    float right = firstGlyphX(TextAnchor::MiddleRight);
    float w = label->layout().width;
    // Centring shifts the text by half the free width and right alignment by all of it: a text 40
    // wide moves 280, then 560.
    EXPECT_NEAR(centre - left, (600 - w) / 2, 1.5f);
    EXPECT_NEAR(right - left, 600 - w, 1.5f);
    label->alignment = TextAnchor::UpperLeft;
    float upper = Layout("12").lines.front().baseline;
    label->alignment = TextAnchor::LowerLeft;
    float lower = Layout("12").lines.front().baseline;
    // Heights grow upwards, so the upper baseline is the larger one, and the two differ by the
    // free height of the rectangle.
    EXPECT_NEAR(upper - lower, 400 - label->layout().lineHeight, 1.5f);

    // Lines that do not fit are dropped.
    label->GetComponent<RectTransform>()->SetSizeDelta({600, 110});
    // A height of 110 takes two lines but not three while a line is between 37 and 55 units tall.
    // The total still counts the dropped line.
    const TextLayout& t = Layout("a\nb\nc");
    EXPECT_EQ(t.totalLines, 3);
    EXPECT_EQ(t.lines.size(), 2u);
    EXPECT_TRUE(t.truncated);

    // Best fit shrinks a long text until it fits the rectangle.
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 10;
    // Best fit may go above the label's own size of 40, which is why the short text at the end
    // reaches 60.
    label->resizeTextMaxSize = 60;
    const TextLayout& fit = Layout(
        "Tap a colour, then tap the voxels with its number to paint them. Finish every colour to complete the model.");
    EXPECT_LT(fit.fontSizeUsed, 40);
    EXPECT_GE(fit.fontSizeUsed, 10);
    EXPECT_FALSE(fit.truncated);
    EXPECT_LE(fit.height, 110.5f);
    EXPECT_EQ(Layout("OK").fontSizeUsed, 60) << "short text takes the largest size that fits";
}

TEST_F(TextTest, ChineseAndLatinGlyphsHaveInk) {
    auto font = Font::Default();
    for (char32_t c : {U'中', U'色', U'A', U'7'}) {
        SCOPED_TRACE(int(c));
        EXPECT_TRUE(font->HasCharacter(c));
        const Font::Glyph& g = font->GetGlyph(c, 48);
        // Fatal, because the page number is used as an index below and a glyph without pixels has
        // page -1, like the space further down.
        ASSERT_GE(g.page, 0);
        EXPECT_GT(g.width, 10);
        EXPECT_GT(g.height, 10);
        // Coverage in the atlas where the glyph was put (image rows count from the top).
        const Image& page = font->pageImage(g.page);
        // Texture coordinates times the page size give pixels. Adding 0.5 before the cast rounds
        // to the nearest one, where plain truncation could turn 127.999 into 127.
        int x0 = int(g.uv.x * Font::kPageSize + 0.5f), y0 = int(g.uv.y * Font::kPageSize + 0.5f);
        int ink = 0;
        for (int y = y0; y < y0 + g.height; ++y)
            for (int x = x0; x < x0 + g.width; ++x) ink += page.At(x, page.height - 1 - y).a > 128;
        EXPECT_GT(ink, g.width * g.height / 10);
    }
    const Font::Glyph& space = font->GetGlyph(U' ', 48);
    EXPECT_EQ(space.page, -1);
    EXPECT_GT(space.advance, 5);
    // A label's quads lie inside its rectangle.
    label->alignment = TextAnchor::MiddleCenter;
    const TextLayout& l = Layout("完成 Done");
    Rect r = label->GetComponent<RectTransform>()->rect();
    // Two ideographs and four letters; the space gets no quad.
    EXPECT_EQ(l.glyphs.size(), 6u);
    for (const auto& q : l.glyphs) {
        EXPECT_GE(q.rect.xMin(), r.xMin());
        EXPECT_LE(q.rect.xMax(), r.xMax());
        EXPECT_GE(q.rect.yMin(), r.yMin());
        EXPECT_LE(q.rect.yMax(), r.yMax());
    }
}

TEST_F(TextTest, DrawnAtTheCanvasScale) {
    float designWidth = Layout("Colour 12").preferredWidth;
    Screen::SetSize(1280, 720);
    Frame();
    EXPECT_NEAR(label->pixelsPerUnit(), 2.0f / 3.0f, 1e-4f);
    // Glyphs are rasterised at 40 x 2/3 pixels, yet measure the same in design units.
    EXPECT_NEAR(Layout("Colour 12").preferredWidth, designWidth, designWidth * 0.05f);
    UiMesh mesh;
    label->PopulateMesh(mesh);
    ASSERT_FALSE(mesh.sections.empty());
    EXPECT_NE(mesh.sections.front().texture, nullptr);
    // "Colour 12" has nine characters, eight of them visible, with four vertices each.
    EXPECT_EQ(mesh.vertices.size(), 4u * 8u) << "a quad per visible glyph";
}

}  // namespace
}  // namespace ui_test
