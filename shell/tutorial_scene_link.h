#pragma once
// What the first-run tutorial asks of the painting scene it runs in. The shell sits below the
// painting scene and its tools, so the scene side implements this and hands it to the
// TutorialManager when the scene is built.
#include "engine/math/vector.h"

namespace kiln {

class TutorialSceneLink {
public:
    virtual ~TutorialSceneLink() = default;

    virtual bool Is2DMode() const = 0;
    // Every voxel of the colour the player sees as `number` (1 = the first colour) is painted.
    virtual bool IsColorNumberFinished(int number) const = 0;
    // The angle in degrees between the world's backward direction (0, 0, -1) and the model
    // root's forward axis.
    virtual float ModelForwardAngleToBackward() const = 0;
    // Turns the model smoothly (smooth motion on at `speed`) to yaw and pitch.
    virtual void TurnModelTo(float yaw, float pitch, float speed) = 0;
    virtual void SetSmoothMotion(bool on) = 0;
    // The painting screen's in-game group: shown or hidden, taking presses or not.
    virtual void SetInGameUIVisible(bool visible) = 0;
    virtual void SetInGameUIInteractable(bool interactable) = 0;
    virtual void SetTopBarVisible(bool visible) = 0;
    // After the guided steps: the in-game interface refreshed (palette selectable again), the
    // camera reset, the tool reminders restarted.
    virtual void RefreshAfterGuide() = 0;
    // Paints every voxel left, in waves; the last one completes the level.
    virtual void StartPaintAll() = 0;
    // The tool panel appears with its buttons looking available but not reacting.
    virtual void ShowToolPanelLocked() = 0;
    // Where the starter pack flies (world position of the interface widget): 0 the coin
    // counter, 1 bomb, 2 bucket, 3 hint.
    virtual engine::Vector3 RewardTarget(int type) const = 0;
    virtual void SetInTutorial(bool on) = 0;
    // The starter pack arrived: coins through the scene's counter, one of each tool.
    virtual void GrantStarterPack(int coins, int tools) = 0;
};

}  // namespace kiln
