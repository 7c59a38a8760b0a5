#pragma once
// Builds the painting scene's camera, gesture recognisers and camera components, wired
// together, under the active scene's roots (call it from the "Main" scene builder):
//
//   "Main Camera"         tag "MainCamera"; orthographic Camera; ZoomRig (lens zoom); OrbitRig
//                         with its "OnDrag" and "OnTwoFingerDrag"; the recognisers "OnTap",
//                         "OnLongPress", "OnDragPaint" and "OnPinch"
//   "FingerGestures"      GestureHub (switched off while the camera re-frames the model)
//   "GestureManager"      GestureManager, PaintingGestureRouter, CameraManager
//   "Capture Camera"      inactive orthographic camera for still captures
//   "UI Particle Camera"  inactive orthographic camera for particles over the interface
//
// The recogniser settings are the scene's: a tap is a touch of at most 0.3 s; a long press
// holds still (within 0.1 cm, the orbit drag's tolerance) for 0.5 s; a drag starts after 0.1 cm.
#include "engine/math/color.h"

namespace engine {
class Camera;
class DragRecognizer;
class GestureHub;
class LongPressRecognizer;
class PinchRecognizer;
class TapRecognizer;
}  // namespace engine

namespace kiln {

class CameraManager;
class GestureManager;
class OrbitRig;
class PaintingGestureRouter;
class ZoomRig;

struct PaintingCameraRig {
    engine::Camera* mainCamera = nullptr;
    OrbitRig* orbit = nullptr;
    ZoomRig* zoom = nullptr;
    engine::TapRecognizer* tap = nullptr;
    engine::LongPressRecognizer* longPress = nullptr;
    engine::DragRecognizer* dragPaint = nullptr;
    engine::PinchRecognizer* pinch = nullptr;
    engine::GestureHub* hub = nullptr;
    GestureManager* gestureManager = nullptr;
    PaintingGestureRouter* router = nullptr;
    CameraManager* cameraManager = nullptr;
    engine::Camera* captureCamera = nullptr;
    engine::Camera* uiParticleCamera = nullptr;
};

struct PaintingCameraRigSettings {
    float tapMaxDuration = 0.3f;        // seconds
    float longPressDuration = 0.5f;     // seconds
    float longPressTolerance = 0.1f;    // centimetres
    float dragPaintTolerance = 0.1f;    // centimetres
    float pinchThreshold = 0.2f;        // centimetres of gap change
    float zoomSpeed = 10.0f;            // zoom units per centimetre of pinch
    float maxDistance = 700.0f;         // orbit distance clamp; the far clip plane is 1000
    engine::Color background{0.93f, 0.95f, 0.98f, 1.0f};
};

PaintingCameraRig BuildPaintingCameraRig(const PaintingCameraRigSettings& settings = {});

}  // namespace kiln
