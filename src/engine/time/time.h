#pragma once
// Frame time: scaled and unscaled, the frame count, and the platform frame settings.

namespace engine {

class Time {
public:
    /// Seconds of game time this frame (unscaled delta × time scale).
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Game time since the start, in seconds.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    /// Frames begun so far; the first frame is 1.
    long long frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    /// Step of the physics world, seconds of game time.
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s; }

    /// Frame rate the game asks for; -1 means the platform default. The platform reads it.
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    /// Starts a frame that lasted `unscaledSeconds` of real (or simulated) time.
    void beginFrame(float unscaledSeconds) {
        ++frameCount_;
        unscaledDeltaTime_ = unscaledSeconds;
        deltaTime_ = unscaledSeconds * timeScale_;
        unscaledTime_ += unscaledSeconds;
        time_ += deltaTime_;
    }

    /// Two times closer than this are the same moment, so that 120 frames of 1/60 s are
    /// exactly two seconds despite rounding.
    static constexpr double kEpsilon = 1e-6;

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    long long frameCount_ = 0;
    float timeScale_ = 1;
    float fixedDeltaTime_ = 1.0f / 60.0f;
    int targetFrameRate_ = -1;
};

}  // namespace engine
