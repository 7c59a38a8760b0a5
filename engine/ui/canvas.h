#pragma once
// The root of an interface tree drawn over the scene. A root canvas covers the screen: it keeps
// its RectTransform at the screen's size divided by the scale factor, centred on the screen, so
// that its world units are screen pixels and its own units are design units. A CanvasScaler on
// the same object chooses the scale factor (the game's canvases scale a 1080 x 1920 design).
//
// Canvases draw in ascending sortingOrder (equal orders: in the order they were enabled); inside
// a canvas later siblings draw over earlier ones and children over their parent. A canvas below
// another one belongs to it unless overrideSorting gives it a sorting order of its own;
// disabling a canvas component hides everything under it and takes it out of the pointer's way.
#include "engine/ui/ui_component.h"

namespace engine {

class RectTransform;

class Canvas : public UiComponent {
public:
    Canvas() : UiComponent(Kind::Canvas) {}
    int sortingOrder = 0;
    bool overrideSorting = false;
    // Sprite pixels per design unit at native size is spritePixelsPerUnit / referencePixelsPerUnit.
    float referencePixelsPerUnit = 100.0f;

    // Design units to screen pixels (the root canvas's factor for a nested canvas).
    float scaleFactor() const;
    // A canvas with no canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Sorting order in effect: its own for a root or an overriding canvas, else its root's.
    int effectiveSortingOrder() const;

    // Fits a root canvas to the current screen (done by the interface system every frame, and
    // when the canvas is enabled). Children follow when the size changes.
    void FitToScreen();

    void OnEnable() override;
    void OnDisable() override;

private:
    float scale_ = 1.0f;
    int fittedWidth_ = -1, fittedHeight_ = -1;
    float fittedScale_ = -1.0f;
};

}  // namespace engine
