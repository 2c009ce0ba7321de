#pragma once
// Game time. The simulation advances in fixed steps of kFixedStep seconds; DeltaTime is that step
// times the time scale (0 while paused). Written by the engine's frame loop only.
#include <cstdint>

namespace ch {

class Time final {
public:
    static constexpr float kFixedStep = 1.f / 60.f;
    static constexpr double kFixedStepExact = 1.0 / 60.0;

    static float DeltaTime() { return deltaTime_; }          // scaled seconds of this frame
    static float UnscaledDeltaTime() { return kFixedStep; }  // real seconds of this frame
    static double GameTime() { return time_; }               // scaled seconds since start
    static float TimeF() { return static_cast<float>(time_); }
    static double UnscaledTime() { return unscaledTime_; }
    static float TimeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    static int64_t FrameCount() { return frame_; }

    // Engine only: begin the next fixed step.
    static void BeginFrame() {
        deltaTime_ = kFixedStep * timeScale_;
        // Accumulate in double steps of exactly 1/60 s so long runs do not drift.
        time_ += kFixedStepExact * timeScale_;
        unscaledTime_ += kFixedStepExact;
    }
    static void EndFrame() { ++frame_; }
    static void Reset() {
        deltaTime_ = 0;
        time_ = 0;
        unscaledTime_ = 0;
        timeScale_ = 1;
        frame_ = 0;
    }

private:
    static inline float deltaTime_ = 0;
    static inline double time_ = 0;
    static inline double unscaledTime_ = 0;
    static inline float timeScale_ = 1;
    static inline int64_t frame_ = 0;
};

}  // namespace ch
