#pragma once
// Engine services that run at fixed points of every frame (input, physics, tweens, rendering).
// A system is created on first use through Runtime::GetSystem<T>() and lives as long as the runtime.
namespace engine {

class System {
public:
    virtual ~System() = default;
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
    virtual void OnFrameBegin() {}     // before anything else in the frame (input events)
    virtual void OnFixedStep() {}      // after every FixedUpdate pass (physics contacts)
    virtual void OnAfterUpdate() {}    // after Update and the routines (tweens)
    virtual void OnAfterLateUpdate() {}
    virtual void OnRender() {}         // draw the frame
    virtual void OnFrameEnd() {}       // after end-of-frame routines and deferred destroys
};

}  // namespace engine
