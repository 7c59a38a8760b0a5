#pragma once
// A typeface through FreeType, with the glyphs it has drawn packed into atlas pages that text
// samples from.
//
// Glyphs are rasterised at the pixel size the text is drawn at (design size x canvas scale), on
// first use, into 1024 x 1024 pages (white, with the coverage in alpha). Bold is synthesised by
// thickening the outlines. A font may fall back to further faces for characters its own face
// lacks; the default font is the CJK face of the system (WenQuanYi Micro Hei) with DejaVu Sans
// behind it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/io/image.h"
#include "engine/math/geometry.h"

namespace engine {

class Texture;
class Texture2D;

class Font {
public:
    struct Metrics {
        float ascender = 0;   // pixels above the baseline
        float descender = 0;  // pixels below (positive)
        float lineHeight = 0; // baseline to baseline
    };
    struct Glyph {
        bool found = false;    // some face has it (else the missing-glyph box of the first face)
        float advance = 0;     // pixels
        int width = 0, height = 0;
        int bearingX = 0;      // left edge from the pen
        int bearingY = 0;      // top edge above the baseline
        int page = -1;         // atlas page, -1 for an empty glyph (a space)
        Rect uv;               // in the page, texture coordinates (origin bottom-left)
        int faceIndex = 0;     // which face drew it
    };

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The system's CJK-capable font (shared); null, with a log line, when no font file is found.
    static std::shared_ptr<Font> Default();
    // A font file (TrueType, OpenType, collections by face index); null with a log line.
    static std::shared_ptr<Font> Load(const std::string& path, int faceIndex = 0);
    // The first of these files that loads.
    static std::shared_ptr<Font> LoadFirst(const std::vector<std::string>& paths);
    // Characters missing from the faces so far are looked up in this file too.
    bool AddFallback(const std::string& path, int faceIndex = 0);

    const std::string& familyName() const { return family_; }
    int faceCount() const { return int(faces_.size()); }

    Metrics GetMetrics(int pixelSize);
    const Glyph& GetGlyph(char32_t codepoint, int pixelSize, bool bold = false);
    bool HasCharacter(char32_t codepoint) const;
    float Kerning(char32_t left, char32_t right, int pixelSize);

    // Atlas pages. The picture is top row first, like every engine::Image; uv coordinates
    // count from the bottom-left like every texture.
    static constexpr int kPageSize = 1024;
    int pageCount() const { return int(pages_.size()); }
    const Image& pageImage(int page) const;
    const Texture* PageTexture(int page) const;

private:
    struct Face;
    struct Page {
        std::shared_ptr<Texture2D> texture;  // the glyphs' pixels live here
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };
    Font() = default;
    int FaceFor(char32_t cp) const;
    void SetSize(Face& f, int pixelSize);
    bool Pack(int w, int h, int& page, int& x, int& y);

    std::vector<std::unique_ptr<Face>> faces_;
    std::string family_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::vector<Page> pages_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
