#pragma once
// A world with a manual clock, a 1080 x 1920 screen and a design canvas, and small builders for
// widgets placed at design coordinates.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace ui_test {

using namespace engine;

class UiWorld : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    float dt = 1.0f / 60.0f;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Screen::SetDpi(420);
        canvasObject = CreateUiObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->referenceResolution = {1080, 1920};
        scaler->matchWidthOrHeight = 0.5f;
        canvas->FitToScreen();
    }

    void Frame() { rt.Tick(dt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // An object at the centre anchors of `parent`, offset by `pos`, of `size`.
    static RectTransform* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        GameObject* go = CreateUiObject(name, parent);
        auto* rt = go->GetComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    Transform* root() { return &canvasObject->transform(); }

    template <typename W>
    W* Widget(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        RectTransform* rt = Box(name, parent, pos, size);
        rt->gameObject().AddComponent<UiImage>();
        return rt->gameObject().AddComponent<W>();
    }

    // A finger press and release through the input system, one frame each.
    void Tap(Vector2 p) {
        Input::InjectTouch(0, TouchPhase::Began, p);
        Frame();
        Input::InjectTouch(0, TouchPhase::Ended, p);
        Frame();
    }
};

}  // namespace ui_test
