/*
 * Lays out a label's text and emits one textured rectangle per glyph. The size queries and
 * PopulateMesh all go through layout(), which gathers the current settings and generates the text
 * again only when these or the text differ from the copies kept with the last result.
 */
#include "engine/ui/text.h"

#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_fingerprint.h"

namespace engine {

Text::Text() { color = {50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f}; }

float Text::pixelsPerUnit() const {
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.0f;
    return s > 0 ? s : 1.0f;
}

TextGenerationSettings Text::GetGenerationSettings() const {
    TextGenerationSettings s;
    s.font = font ? font : Font::Default();
    s.fontSize = fontSize;
    s.fontStyle = fontStyle;
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.resizeTextForBestFit = resizeTextForBestFit;
    s.resizeTextMinSize = resizeTextMinSize;
    s.resizeTextMaxSize = resizeTextMaxSize;
    s.scaleFactor = pixelsPerUnit();
    s.rect = rectTransform()->rect();
    return s;
}

const TextLayout& Text::layout() const {
    TextGenerationSettings s = GetGenerationSettings();
    // Fields are public and can change without notice, so they are compared on each call.
    if (!cached_ || !(s == cachedSettings_) || text != cachedText_) {
        layout_ = GenerateText(text, s);
        cachedSettings_ = s;
        cachedText_ = text;
        cached_ = true;
    }
    return layout_;
}

float Text::preferredWidth() const { return layout().preferredWidth; }
float Text::preferredHeight() const { return layout().preferredHeight; }

void Text::AddLook(UiFingerprint& f) const {
    Graphic::AddLook(f);
    f.Add(text);
    Font* resolved = font ? font.get() : Font::Default().get();
    f.Add(resolved);
    // Makes the look change when the font's page or face count does, though its pointer stays the
    // same. Two pages and three faces give 2 | 3 << 16 = 196610.
    if (resolved) f.Add(resolved->pageCount() | resolved->faceCount() << 16);
    f.Add(fontSize);
    // Each setting gets its own bits, so that changes in two of them cannot cancel out.
    f.Add(int(fontStyle) | int(alignment) << 4 | int(horizontalOverflow) << 12 | int(verticalOverflow) << 14 |
          int(resizeTextForBestFit) << 16);
    f.Add(resizeTextMinSize);
    f.Add(resizeTextMaxSize);
    f.Add(lineSpacing, pixelsPerUnit());
}

void Text::PopulateMesh(UiMesh& mesh) const {
    const TextLayout& l = layout();
    // layout() must run first: it leaves the resolved font, default included, in cachedSettings_.
    Font* f = cachedSettings_.font.get();
    if (!f) return;
    Color c = drawColor();
    for (const TextGlyphQuad& q : l.glyphs) {
        mesh.SetTexture(f->PageTexture(q.page));
        mesh.AddRect(q.rect, q.uv, c);
    }
}

}  // namespace engine
