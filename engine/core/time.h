#pragma once
// The game clock as seen by game code. Inside FixedUpdate, time() and deltaTime() report the
// fixed step's values.
namespace engine {

class Time {
public:
    static float time();               // game time at the start of this frame (scaled)
    static float deltaTime();          // game seconds of this frame (the fixed step inside FixedUpdate)
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();     // 0.02 unless set
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static float realtimeSinceStartup();  // from the loop's clock, unaffected by pauses of game time
    static int frameCount();
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
};

}  // namespace engine
