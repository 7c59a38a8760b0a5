#pragma once
// The look of the game's interface as named values: the scene's few colours, the hairline edge,
// the soft shadows, the corner radii, the type sizes and the design canvas. Every folder that
// builds interface takes its numbers from here (through the kit in shell/ui_kit.h where it
// can), so one change here changes the look everywhere.
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace kiln {

namespace SceneColors {
inline constexpr engine::Color kAccent{0.16f, 0.70f, 0.78f, 1};         // the selected state
inline constexpr engine::Color kInk{0.23f, 0.24f, 0.29f, 1};            // icons and dark text
inline constexpr engine::Color kPanel{1, 1, 1, 1};                      // panels and buttons
inline constexpr engine::Color kMuted{0.62f, 0.64f, 0.69f, 1};          // inactive icons
inline constexpr engine::Color kDone{0.33f, 0.78f, 0.45f, 1};           // everything painted
inline constexpr engine::Color kCoin{0.98f, 0.76f, 0.22f, 1};
// The calm light backgrounds the camera picks from.
std::vector<engine::Color> Backgrounds();
}  // namespace SceneColors

// A soft shadow under a shape: how far its edge fades out (design units), how dark it is at
// the most, and where it sits under the shape.
struct ShadowStyle {
    constexpr ShadowStyle(int blur_, float alpha_, engine::Vector2 offset_) : blur(blur_), alpha(alpha_), offset(offset_) {}
    // The same shadow placed elsewhere under its shape.
    constexpr ShadowStyle WithOffset(engine::Vector2 o) const { return {blur, alpha, o}; }
    int blur;
    float alpha;
    engine::Vector2 offset;
};

namespace UiStyle {
// The design canvas (portrait), scaled to the window.
inline constexpr engine::Vector2 kDesignSize{1080, 1920};

// A hairline edge around white panels, so they stay apart from a white background; it stands
// kEdgeWidth out from the shape on every side.
inline constexpr engine::Color kEdge{0.86f, 0.87f, 0.90f, 1};
inline constexpr float kEdgeWidth = 2;

// Shadows: under buttons, bars and small panels of the painting scene; under the completion
// flow's panels and icon buttons; under pill buttons; under the bars along the screen's edges.
inline constexpr ShadowStyle kShadow{18, 0.26f, {0, -8}};
inline constexpr ShadowStyle kPanelShadow{22, 0.28f, {0, -10}};
inline constexpr ShadowStyle kPillShadow{18, 0.24f, {0, -8}};
inline constexpr ShadowStyle kBarShadow{20, 0.26f, {0, 4}};

// Corner radii (design units).
inline constexpr int kPanelRadius = 56;  // dialogs' white panels and the share bar
inline constexpr int kBarRadius = 48;    // the palette bar
inline constexpr int kCardRadius = 40;   // cards and small panels
inline constexpr int kSwatchRadius = 32; // a palette entry's rounded square

// Type sizes (design units).
inline constexpr int kCaptionSize = 36;        // the label under an icon button
inline constexpr int kButtonTextSize = 52;     // a flat pill button's label
inline constexpr float kPillTextScale = 0.36f; // a pill button's label, of its height

// The dim layer under a dialog, and the height it leaves free at the top (the coin counter's bar).
inline constexpr engine::Color kDim{0.10f, 0.11f, 0.16f, 0.38f};
inline constexpr float kDimTopGap = 236;
}  // namespace UiStyle

}  // namespace kiln
