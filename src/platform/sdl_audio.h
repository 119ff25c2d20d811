#pragma once
// SdlAudio: the sound card, fed from the engine's mixer on the main thread. After each frame
// it queues exactly that frame's worth of the mix (the mixer moves on by the frame's time),
// keeping a small lead of silence so a late frame does not click; no callback thread ever
// touches the mixer. With no audio device it stays silent, which is not an error: one line
// in the log says so.

#include <cstdint>
#include <vector>

namespace engine {
class Log;
class Mixer;
}  // namespace engine

namespace platform {

class SdlAudio {
public:
    explicit SdlAudio(engine::Log& log);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return device_ != 0; }
    /// Queues `seconds` of what the mixer plays now.
    void queueFrame(const engine::Mixer& mixer, float seconds);
    /// Stops (and on resume, restarts) the device; queued sound is dropped on resume.
    void pause(bool paused);

private:
    uint32_t device_ = 0;
    int rate_ = 48000, channels_ = 2;
    double carry_ = 0;  // fractions of a sample frame owed to the next queue
    std::vector<float> buffer_;
};

}  // namespace platform
