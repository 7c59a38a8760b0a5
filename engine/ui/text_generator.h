#pragma once
// Lays text out in a rectangle: line breaks at newlines, wrapping at spaces and between CJK
// characters (closing punctuation stays with the character before it), alignment of the
// block and of each line, truncation of lines that do not fit, and the largest size that fits
// for best fit. Measurements are in the rectangle's units; glyphs are drawn at
// fontSize x scaleFactor pixels.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/geometry.h"

namespace engine {

class Font;

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    std::shared_ptr<Font> font;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    float scaleFactor = 1.0f;  // pixels per unit
    Rect rect;                 // where the text goes, in local units

    bool operator==(const TextGenerationSettings& o) const = default;
};

struct TextGlyphQuad {
    Rect rect;      // local units
    Rect uv;        // in the atlas page
    int page = 0;
    char32_t codepoint = 0;
};

struct TextLine {
    int firstChar = 0;  // index into the decoded text
    int charCount = 0;
    float width = 0;    // units, trailing spaces excluded
    float baseline = 0; // local y of the baseline
};

struct TextLayout {
    std::vector<TextGlyphQuad> glyphs;
    std::vector<TextLine> lines;     // the lines drawn
    int totalLines = 0;              // before truncation
    bool truncated = false;          // lines were dropped
    float width = 0;                 // widest drawn line (units)
    float height = 0;                // drawn lines x line height (units)
    float preferredWidth = 0;        // widest line without wrapping (units)
    float preferredHeight = 0;       // all lines with wrapping at the rectangle's width (units)
    int fontSizeUsed = 0;            // the best-fit size, or the font size
    float lineHeight = 0;            // units
};

TextLayout GenerateText(const std::u32string& text, const TextGenerationSettings& settings);
TextLayout GenerateText(const std::string& utf8, const TextGenerationSettings& settings);

// Characters that may break a line on either side (CJK ideographs, kana, hangul, fullwidth forms).
bool IsBreakAnywhere(char32_t c);

}  // namespace engine
