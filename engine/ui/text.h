#pragma once
// A text label: UTF-8 text in a font (the system's CJK font unless set), at a size in design
// units, coloured, aligned in the rectangle, wrapped or running over, truncated or spilling
// vertically, optionally shrunk to the largest size that fits (best fit), optionally bold.
//
// The layout is kept until text, settings, rectangle or canvas scale change.
#include <memory>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/text_generator.h"

namespace engine {

class Font;

class Text : public Graphic {
public:
    Text();

    std::string text;
    std::shared_ptr<Font> font;  // null: Font::Default()
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // The layout for the current text, settings and rectangle.
    const TextLayout& layout() const;
    // What GenerateText is given for this label.
    TextGenerationSettings GetGenerationSettings() const;
    // Pixels per design unit the glyphs are drawn at (the canvas's scale; 1 without a canvas).
    float pixelsPerUnit() const;

    float preferredWidth() const override;
    float preferredHeight() const override;
    void PopulateMesh(UiMesh& mesh) const override;
    void AddLook(UiFingerprint& f) const override;

private:
    mutable TextLayout layout_;
    mutable TextGenerationSettings cachedSettings_;
    mutable std::string cachedText_;
    mutable bool cached_ = false;
};

}  // namespace engine
