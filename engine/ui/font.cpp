/*
 * Loads typefaces through FreeType and turns characters into cached glyphs with their place in an
 * atlas. GetGlyph picks the first face that has the character, sets its size, renders the
 * coverage, lets Pack find room and copies the pixels into the page's texture. A face holds one
 * size at a time, so SetSize must run before metrics, kerning or glyphs are read from it. Results
 * stay in glyphs_ and pages are only added, so a glyph is drawn once for each size and weight.
 * DecodeUtf8 supplies code points from text.
 */
#include "engine/ui/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// Initialised once on first use. A failure is kept as null too, so it is logged once and later
// loads give up early.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            Log::Error("FreeType could not be initialised; text will not draw.");
            return FT_Library(nullptr);
        }
        return l;
    }();
    return lib;
}

// Code point in the upper 32 bits, size in bits 1 to 31, bold in bit 0. 'A' (0x41) at 16 pixels in
// bold gives 0x41 in the upper half and 33 in the lower.
uint64_t GlyphKey(char32_t cp, int px, bool bold) {
    return (uint64_t(cp) << 32) | (uint64_t(uint32_t(px) & 0x7fffffff) << 1) | (bold ? 1u : 0u);
}

constexpr int kPad = 1;  // empty pixels around each glyph, so filtering never bleeds

}  // namespace

// Owns the FreeType face and closes it. currentSize is the size last set, 0 before the first.
struct Font::Face {
    FT_Face face = nullptr;
    int currentSize = 0;
    std::string path;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because destroying faces_ needs the complete Face type, which the header only
// declares.
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
    FT_Library lib = Library();
    if (!lib) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib, path.c_str(), faceIndex, &face) != 0 || !face) {
        Log::Warning(Format("Font file {0} could not be read.", path));
        return nullptr;
    }
    std::shared_ptr<Font> font(new Font());
    auto f = std::make_unique<Face>();
    f->face = face;
    f->path = path;
    // FreeType may give no family name; the path then stands in.
    font->family_ = face->family_name ? face->family_name : path;
    font->faces_.push_back(std::move(f));
    return font;
}

std::shared_ptr<Font> Font::LoadFirst(const std::vector<std::string>& paths) {
    for (const auto& p : paths) {
        FT_Library lib = Library();
        if (!lib) return nullptr;
        // The probe finds a readable file without a warning for each one that is absent; Load then
        // opens it again.
        FT_Face probe = nullptr;
        if (FT_New_Face(lib, p.c_str(), 0, &probe) != 0) continue;
        FT_Done_Face(probe);
        return Load(p);
    }
    std::string list;
    for (const auto& p : paths) list += (list.empty() ? "" : ", ") + p;
    Log::Warning(Format("None of the font files could be read: {0}", list));
    return nullptr;
}

// Appended last, so earlier faces keep priority. Failure returns false without a log line and
// leaves the font as it was.
bool Font::AddFallback(const std::string& path, int faceIndex) {
    FT_Face face = nullptr;
    if (!Library() || FT_New_Face(Library(), path.c_str(), faceIndex, &face) != 0 || !face) return false;
    auto f = std::make_unique<Face>();
    f->face = face;
    f->path = path;
    faces_.push_back(std::move(f));
    return true;
}

std::shared_ptr<Font> Font::Default() {
    // Kept until the process ends (never destroyed: its textures must not outlive the devices).
    static auto* font = new std::shared_ptr<Font>([] {
        auto f = LoadFirst({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                            "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                            "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
        if (f) f->AddFallback("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        return f;
    }());
    return *font;
}

// FreeType returns glyph index 0 for a character the face lacks. The result is the first face that
// has it, or -1.
int Font::FaceFor(char32_t cp) const {
    for (size_t i = 0; i < faces_.size(); ++i)
        if (FT_Get_Char_Index(faces_[i]->face, FT_ULong(cp)) != 0) return int(i);
    return -1;
}

bool Font::HasCharacter(char32_t cp) const { return FaceFor(cp) >= 0; }

void Font::SetSize(Face& f, int px) {
    if (f.currentSize == px) return;
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(f.face, 0, FT_UInt(px));
    f.currentSize = px;
}

Font::Metrics Font::GetMetrics(int px) {
    Metrics m;
    if (faces_.empty() || px <= 0) return m;
    Face& f = *faces_.front();
    SetSize(f, px);
    const FT_Size_Metrics& sm = f.face->size->metrics;
    // FreeType measures in 1/64 pixel, so 1216 becomes 19. Its descender is negative below the
    // baseline, hence the sign change.
    m.ascender = float(sm.ascender) / 64.0f;
    m.descender = -float(sm.descender) / 64.0f;
    m.lineHeight = float(sm.height) / 64.0f;
    // Keeps lines from overlapping: ascender 15 and descender 4 with a height of 18 give 19.
    if (m.lineHeight < m.ascender + m.descender) m.lineHeight = m.ascender + m.descender;
    return m;
}

float Font::Kerning(char32_t a, char32_t b, int px) {
    int fa = FaceFor(a), fb = FaceFor(b);
    // Kerning exists only within one face, so a pair drawn from two faces, or with a missing
    // character, gets none.
    if (fa < 0 || fa != fb) return 0;
    Face& f = *faces_[size_t(fa)];
    if (!FT_HAS_KERNING(f.face)) return 0;
    SetSize(f, px);
    FT_Vector k{};
    if (FT_Get_Kerning(f.face, FT_Get_Char_Index(f.face, FT_ULong(a)), FT_Get_Char_Index(f.face, FT_ULong(b)),
                       FT_KERNING_DEFAULT, &k) != 0)
        return 0;
    return float(k.x) / 64.0f;
}

// Throws on a page out of range, where PageTexture returns null.
const Image& Font::pageImage(int page) const { return pages_.at(size_t(page)).texture->image(); }

const Texture* Font::PageTexture(int page) const {
    if (page < 0 || page >= int(pages_.size())) return nullptr;
    return pages_[size_t(page)].texture.get();
}

// Fills pages in shelves, left to right and then upwards, each shelf as high as its tallest glyph.
// The position returned is that of the glyph itself, inside its padding.
bool Font::Pack(int w, int h, int& page, int& x, int& y) {
    int W = kPageSize;
    if (w + 2 * kPad > W || h + 2 * kPad > W) return false;
    auto fits = [&](Page& p) {
        // A glyph 30 wide needs 32 with padding; at shelfX 1000 that would reach 1032, past 1024,
        // so it starts a new shelf.
        if (p.shelfX + w + 2 * kPad > W) {  // next shelf
            p.shelfY += p.shelfHeight;
            p.shelfX = 0;
            p.shelfHeight = 0;
        }
        if (p.shelfY + h + 2 * kPad > W) return false;
        x = p.shelfX + kPad;
        y = p.shelfY + kPad;
        p.shelfX += w + 2 * kPad;
        p.shelfHeight = std::max(p.shelfHeight, h + 2 * kPad);
        return true;
    };
    // Only the newest page is tried; gaps in earlier pages stay empty.
    if (!pages_.empty() && fits(pages_.back())) {
        page = int(pages_.size()) - 1;
        return true;
    }
    Page p;
    p.texture = std::make_shared<Texture2D>(W, W);
    // White even where transparent, so filtering at a glyph's edge fades the alpha without
    // darkening the colour.
    p.texture->Fill(Color32{255, 255, 255, 0});
    pages_.push_back(std::move(p));
    page = int(pages_.size()) - 1;
    return fits(pages_.back());
}

const Font::Glyph& Font::GetGlyph(char32_t cp, int px, bool bold) {
    px = std::max(1, px);
    uint64_t key = GlyphKey(cp, px, bold);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    Glyph g;
    int fi = FaceFor(cp);
    g.found = fi >= 0;
    // Index 0 of the first face is its missing-glyph box, which is drawn in place of the
    // character.
    if (fi < 0) fi = 0;
    g.faceIndex = fi;
    if (faces_.empty()) return glyphs_[key] = g;
    Face& f = *faces_[size_t(fi)];
    SetSize(f, px);
    FT_UInt index = FT_Get_Char_Index(f.face, FT_ULong(cp));
    // Embedded bitmaps are skipped so that an outline is there to thicken. A failed glyph is
    // cached as well and not tried again.
    if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return glyphs_[key] = g;
    FT_GlyphSlot slot = f.face->glyph;
    float extra = 0;
    if (bold && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // One sixteenth of the size but at least 1 pixel, in 1/64 pixel units. At 32 pixels this
        // is 128, or 2 pixels across and 1 up; the advance grows by the same 2.
        FT_Pos strength = FT_Pos(std::max(1.0f, float(px) / 16.0f) * 64.0f);
        FT_Outline_EmboldenXY(&slot->outline, strength, strength / 2);
        extra = float(strength) / 64.0f;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return glyphs_[key] = g;
    g.advance = float(slot->advance.x) / 64.0f + extra;
    const FT_Bitmap& bm = slot->bitmap;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    g.bearingX = slot->bitmap_left;
    g.bearingY = slot->bitmap_top;
    // A space has no bitmap: it keeps page -1 and takes no atlas room, but its advance is already
    // set.
    if (g.width > 0 && g.height > 0) {
        int page = 0, x = 0, y = 0;
        if (Pack(g.width, g.height, page, x, y)) {
            Texture2D& tex = *pages_[size_t(page)].texture;
            for (int row = 0; row < g.height; ++row) {
                const unsigned char* src = bm.buffer + ptrdiff_t(row) * bm.pitch;
                int ty = y + (g.height - 1 - row);  // texture rows count from the bottom
                for (int col = 0; col < g.width; ++col) {
                    // Monochrome bitmaps hold eight pixels to a byte, highest bit first; other
                    // bitmaps are read as one coverage byte per pixel.
                    uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[col >> 3] >> (7 - (col & 7))) & 1 ? 255 : 0)
                                                                    : src[col];
                    if (a) tex.SetPixel32(x + col, ty, Color32{255, 255, 255, a});
                }
            }
            float W = float(kPageSize);
            g.page = page;
            g.uv = {float(x) / W, float(y) / W, float(g.width) / W, float(g.height) / W};
        } else {
            Log::Warning(Format("Glyph U+{0} at {1} px does not fit a font atlas page.", int(cp), px));
        }
    }
    return glyphs_[key] = g;
}

std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0, n = s.size();
    // Also checks the end of the string, so a sequence cut short is never read past it.
    auto cont = [&](size_t k) { return k < n && (uint8_t(s[k]) & 0xC0) == 0x80; };
    while (i < n) {
        uint8_t c = uint8_t(s[i]);
        // Stands unless a branch below matches: a stray or incomplete byte yields one U+FFFD and
        // decoding resumes at the next byte.
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && cont(i + 1)) {
            // C3 A9 gives 3 << 6 | 0x29 = U+00E9.
            cp = char32_t(c & 0x1F) << 6 | char32_t(uint8_t(s[i + 1]) & 0x3F);
            len = 2;
            // Rejects overlong forms: C0 80 would decode to 0, so both bytes together become one
            // U+FFFD.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
            cp = char32_t(c & 0x0F) << 12 | char32_t(uint8_t(s[i + 1]) & 0x3F) << 6 | char32_t(uint8_t(s[i + 2]) & 0x3F);
            len = 3;
            // Surrogate values are reserved for UTF-16 and are no characters of their own.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = char32_t(c & 0x07) << 18 | char32_t(uint8_t(s[i + 1]) & 0x3F) << 12 |
                 char32_t(uint8_t(s[i + 2]) & 0x3F) << 6 | char32_t(uint8_t(s[i + 3]) & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

}  // namespace engine
