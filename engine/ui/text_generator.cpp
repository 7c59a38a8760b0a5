/*
 * Turns a string and its settings into positioned glyph quads and line records. GenerateText has
 * Measure look up advances and kerning, which BreakLines turns into ranges of character indices;
 * it then drops lines that do not fit, places each remaining line and walks a pen along it. The
 * work is done in pixels at the scaled font size, and results are divided by scaleFactor on the
 * way out. The Measured arrays are shared scratch that each Measure call overwrites, so they must
 * belong to the same size as the Pass being drawn.
 */
#include "engine/ui/text_generator.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"

namespace engine {

namespace {

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Closing punctuation never starts a line: it stays with what comes before it.
bool IsClosing(char32_t c) {
    switch (c) {
        case U',': case U'.': case U'!': case U'?': case U';': case U':': case U')': case U']': case U'}':
        case 0xFF0C: case 0x3002: case 0x3001: case 0xFF01: case 0xFF1F: case 0xFF1B: case 0xFF1A:
        case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x300B: case 0x3009: case 0x2026:
        case 0xFF0E: case 0x30FC:
            return true;
        default:
            return false;
    }
}

// Both arrays run parallel to the text, one entry per character, and hold zero at a newline.
struct Measured {
    std::vector<float> adv;   // pixels
    std::vector<float> kern;  // with the previous character, pixels
};

struct RawLine {
    int first = 0;
    int end = 0;        // one past the last drawn character (trailing spaces excluded)
    float width = 0;    // pixels
};

// Kerning of the first character is left out, because its predecessor is outside the span. With
// advances 10, 10, 10 and kerning 0, -1, -1, the span 0 to 3 is 28 wide and 1 to 3 is 19, so
// widths of adjacent spans do not simply add up.
float Span(const Measured& m, int first, int end) {
    float w = 0;
    for (int i = first; i < end; ++i) w += m.adv[size_t(i)] + (i > first ? m.kern[size_t(i)] : 0.0f);
    return w;
}

// Breaks the text into lines no wider than maxW pixels (when wrapping).
std::vector<RawLine> BreakLines(const std::u32string& s, const Measured& m, bool wrap, float maxW, bool& charSplit) {
    std::vector<RawLine> lines;
    charSplit = false;
    int n = int(s.size());
    int ps = 0;
    // The bound includes n, so empty text still yields one empty line, and a text ending in a
    // newline yields an empty last line.
    while (ps <= n) {
        int pe = ps;
        while (pe < n && s[size_t(pe)] != U'\n') ++pe;
        // Units: a run of spaces, one CJK character (with the closing marks after it), or a word.
        struct Unit { int first, end; bool space; };
        std::vector<Unit> units;
        for (int i = ps; i < pe;) {
            int j = i + 1;
            char32_t c = s[size_t(i)];
            // Spaces are tested first because 0x3000 also lies in a range that IsBreakAnywhere
            // accepts.
            if (IsSpace(c)) {
                while (j < pe && IsSpace(s[size_t(j)])) ++j;
                units.push_back({i, j, true});
            } else if (IsBreakAnywhere(c)) {
                while (j < pe && IsClosing(s[size_t(j)])) ++j;
                units.push_back({i, j, false});
            } else {
                while (j < pe && !IsSpace(s[size_t(j)]) && !IsBreakAnywhere(s[size_t(j)])) ++j;
                while (j < pe && IsClosing(s[size_t(j)])) ++j;
                // A word stops before the first break-anywhere character, but closing marks among
                // those are then taken in, so a fullwidth comma joins the unit of the word before
                // it.
                units.push_back({i, j, false});
            }
            i = j;
        }
        RawLine line{ps, ps, 0};
        bool hasContent = false;
        bool wrapped = false;
        auto push = [&] {
            line.width = Span(m, line.first, line.end);
            lines.push_back(line);
        };
        for (const Unit& u : units) {
            if (u.space) {
                if (wrapped && !hasContent) {
                    line.first = line.end = u.end;  // no leading spaces on a wrapped line
                }
                continue;  // counted when a word follows
            }
            // Measured from the line's start, so the spaces before this unit count. With maxW 100,
            // two 60 pixel words and a 10 pixel space need 130: the first line closes at width 60
            // and the second word opens the next.
            float need = Span(m, line.first, u.end);
            if (wrap && hasContent && need > maxW + 0.01f) {
                push();
                // Starting at the unit itself leaves the spaces before it in neither line.
                line = RawLine{u.first, u.first, 0};
                hasContent = false;
                wrapped = true;
            }
            float alone = Span(m, line.first, u.end);
            if (wrap && alone > maxW + 0.01f) {
                // Too wide even on a line of its own: break between characters.
                charSplit = true;
                // hasContent is false on entry, so each line takes at least one character even
                // when maxW is zero. Four unkerned 40 pixel characters in 100 pixels give two
                // lines of two.
                for (int i = u.first; i < u.end; ++i) {
                    if (hasContent && Span(m, line.first, i + 1) > maxW + 0.01f) {
                        push();
                        line = RawLine{i, i, 0};
                        wrapped = true;
                    }
                    line.end = i + 1;
                    hasContent = true;
                }
                // The last piece stays open, so the units that follow can share its line.
                continue;
            }
            line.end = u.end;
            hasContent = true;
        }
        push();
        ps = pe + 1;
    }
    return lines;
}

struct Pass {
    std::vector<RawLine> lines;
    bool charSplit = false;
    float lineH = 0;
    Font::Metrics metrics;
    int px = 0;
};

Pass Measure(const std::u32string& s, const TextGenerationSettings& st, int fontSize, Measured& m) {
    Pass p;
    Font& font = *st.font;
    // Rounded to a whole pixel size of at least 1: size 14 at scale 1.5 gives 21, and size 2 at
    // scale 0.1 gives 1 instead of 0.
    p.px = std::max(1, int(std::lround(float(fontSize) * st.scaleFactor)));
    bool bold = st.fontStyle == FontStyle::Bold;
    p.metrics = font.GetMetrics(p.px);
    p.lineH = p.metrics.lineHeight * st.lineSpacing;
    m.adv.assign(s.size(), 0);
    m.kern.assign(s.size(), 0);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == U'\n') continue;
        m.adv[i] = font.GetGlyph(s[i], p.px, bold).advance;
        if (i > 0 && s[i - 1] != U'\n') m.kern[i] = font.Kerning(s[i - 1], s[i], p.px);
    }
    bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;
    p.lines = BreakLines(s, m, wrap, st.rect.width * st.scaleFactor, p.charSplit);
    return p;
}

}  // namespace

bool IsBreakAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

TextLayout GenerateText(const std::string& utf8, const TextGenerationSettings& st) {
    return GenerateText(DecodeUtf8(utf8), st);
}

TextLayout GenerateText(const std::u32string& s, const TextGenerationSettings& st) {
    TextLayout out;
    // Without a usable font or a positive scale the layout stays at its defaults, with
    // fontSizeUsed 0.
    if (!st.font || st.font->faceCount() == 0 || st.scaleFactor <= 0) return out;
    float scale = st.scaleFactor;
    float rectW = st.rect.width * scale, rectH = st.rect.height * scale;
    bool wrap = st.horizontalOverflow == HorizontalWrapMode::Wrap;

    int size = std::max(1, st.fontSize);
    Measured m;
    Pass pass;
    if (st.resizeTextForBestFit && !s.empty()) {
        // A size fits when the block is no taller than the rectangle and no word had to be split
        // between characters. Without wrapping the lines must also fit its width, which BreakLines
        // does not enforce in that mode.
        auto fits = [&](int fs, Pass& p) {
            p = Measure(s, st, fs, m);
            float h = float(p.lines.size()) * p.lineH;
            if (h > rectH + 0.5f || p.charSplit) return false;
            if (!wrap)
                for (const auto& l : p.lines)
                    if (l.width > rectW + 0.5f) return false;
            return true;
        };
        // Keeps the range at 1 or more and never empty: a minimum of 40 with a maximum of 10
        // leaves only size 10 to try.
        int lo = std::max(1, std::min(st.resizeTextMinSize, st.resizeTextMaxSize));
        int hi = std::max(lo, st.resizeTextMaxSize);
        int best = lo;
        Pass probe;
        // Binary search for the largest fitting size, relying on smaller sizes fitting whenever a
        // larger one does. From 10 to 40 it tries 25 first, then 33 if that fits or 17 if not.
        // When nothing fits, best remains the lower bound.
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid, probe)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = best;
    }
    // Measured again even after best fit, because the last size probed need not be the best one
    // and m holds the last probe's values.
    pass = Measure(s, st, size, m);
    out.fontSizeUsed = size;
    out.lineHeight = pass.lineH / scale;
    if (s.empty()) return out;

    // Natural width: the widest paragraph without wrapping.
    {
        bool unusedSplit = false;
        auto natural = BreakLines(s, m, false, 0, unusedSplit);
        for (const auto& l : natural) out.preferredWidth = std::max(out.preferredWidth, l.width / scale);
    }
    out.totalLines = int(pass.lines.size());
    out.preferredHeight = float(pass.lines.size()) * pass.lineH / scale;

    size_t shown = pass.lines.size();
    if (st.verticalOverflow == VerticalWrapMode::Truncate && pass.lineH > 0) {
        // Half a pixel of slack keeps a line that misses by rounding: 50 pixels at line height 20
        // hold floor(50.5 / 20) = 2 lines. The clamp to zero comes before the cast because a
        // negative float has no valid size_t value.
        size_t fit = size_t(std::max(0.0f, std::floor((rectH + 0.5f) / pass.lineH)));
        if (fit < shown) {
            shown = fit;
            out.truncated = true;
        }
    }
    float blockH = float(shown) * pass.lineH;
    // Depends on TextAnchor listing three columns per row: MiddleRight is 5, giving row 1 and
    // column 2.
    int a = int(st.alignment);
    int row = a / 3, col = a % 3;  // row: upper, middle, lower; col: left, centre, right
    // Height of the block's upper edge above the rectangle's bottom, with y pointing up. A 40
    // pixel block centred in 100 pixels has its top at 70.
    float top;
    if (row == 0) top = rectH;
    else if (row == 1) top = rectH * 0.5f + blockH * 0.5f;
    else top = blockH;
    // The glyph extent sits in the middle of each line box.
    float ascent = pass.metrics.ascender + (pass.lineH - (pass.metrics.ascender + pass.metrics.descender)) * 0.5f;
    bool bold = st.fontStyle == FontStyle::Bold;
    Font& font = *st.font;
    for (size_t k = 0; k < shown; ++k) {
        const RawLine& l = pass.lines[k];
        // Baselines land on whole pixels relative to the rectangle. With top 100, line height 20
        // and ascent 14, the second line's baseline is 66.
        float baseline = std::round(top - float(k) * pass.lineH - ascent);
        float x = 0;
        if (col == 1) x = (rectW - l.width) * 0.5f;
        else if (col == 2) x = rectW - l.width;
        x = std::round(x);
        TextLine line;
        line.firstChar = l.first;
        line.charCount = l.end - l.first;
        line.width = l.width / scale;
        line.baseline = st.rect.y + baseline / scale;
        out.lines.push_back(line);
        out.width = std::max(out.width, line.width);
        float pen = x;
        for (int i = l.first; i < l.end; ++i) {
            // Skips the first character's kerning just as Span does, so the pen covers exactly the
            // line's measured width.
            if (i > l.first) pen += m.kern[size_t(i)];
            const Font::Glyph& g = font.GetGlyph(s[size_t(i)], pass.px, bold);
            // A glyph without an atlas page gives no quad but still advances the pen.
            if (g.page >= 0) {
                TextGlyphQuad q;
                q.rect = {st.rect.x + (pen + float(g.bearingX)) / scale,
                          st.rect.y + (baseline + float(g.bearingY) - float(g.height)) / scale, float(g.width) / scale,
                          float(g.height) / scale};
                q.uv = g.uv;
                q.page = g.page;
                q.codepoint = s[size_t(i)];
                out.glyphs.push_back(q);
            }
            pen += m.adv[size_t(i)];
        }
    }
    out.height = blockH / scale;
    return out;
}

}  // namespace engine
