#pragma once
// Game time. The simulation advances in fixed steps of kFixedStep seconds; DeltaTime is that step
// times the time scale (0 while paused). Each World keeps its own clock, written by its frame loop
// only; these read the current World's (all zero while none is current).
#include <cstdint>

namespace ch {

struct Clock {
    float deltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    float timeScale = 1;
    int64_t frame = 0;
};

class Time final {
public:
    static constexpr float kFixedStep = 1.f / 60.f;
    static constexpr double kFixedStepExact = 1.0 / 60.0;

    static float DeltaTime() { return clock_ ? clock_->deltaTime : 0; }  // scaled seconds of this frame
    static float UnscaledDeltaTime() { return kFixedStep; }              // real seconds of this frame
    static double GameTime() { return clock_ ? clock_->time : 0; }       // scaled seconds since start
    static float TimeF() { return static_cast<float>(GameTime()); }
    static double UnscaledTime() { return clock_ ? clock_->unscaledTime : 0; }
    static float TimeScale() { return clock_ ? clock_->timeScale : 1; }
    static void SetTimeScale(float scale) {
        if (clock_) clock_->timeScale = scale < 0 ? 0 : scale;
    }
    static int64_t FrameCount() { return clock_ ? clock_->frame : 0; }

    // Engine only: the World's frame loop begins and ends its next fixed step.
    static void BeginFrame(Clock& c) {
        c.deltaTime = kFixedStep * c.timeScale;
        // Accumulate in double steps of exactly 1/60 s so long runs do not drift.
        c.time += kFixedStepExact * c.timeScale;
        c.unscaledTime += kFixedStepExact;
    }
    static void EndFrame(Clock& c) { ++c.frame; }

private:
    friend class World;
    static inline Clock* clock_ = nullptr;  // the current World's
};

}  // namespace ch
