#pragma once
// WebAudio: the page's sound, OpenAL on Web Audio, fed from the engine's mixer in the frame
// loop. After each tick it queues that tick's 1/60 s of the mix, keeping a small lead of
// silence so a late frame does not click. Browsers start sound only after a touch or a key
// (the audio context waits suspended until then); what piles up meanwhile is dropped.
// With no sound at all it stays silent, which is not an error: one line in the log says so.

#include <cstdint>
#include <deque>
#include <vector>

namespace engine {
class Log;
class Mixer;
}  // namespace engine

namespace platform {

class WebAudio {
public:
    /// The sound device is opened at the second tick, once the first frame is out.
    explicit WebAudio(engine::Log& log);
    ~WebAudio();
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    bool open() const { return source_ != 0; }
    /// Queues a tick's worth of what the mixer plays now.
    void queueTick(const engine::Mixer& mixer);
    /// Stops the sound (and on resume starts it again, with nothing stale queued).
    void pause(bool paused);

private:
    void openDevice();
    void queue(const float* samples, int frames);
    void reclaim();
    void dropQueued();

    engine::Log& log_;
    bool tried_ = false;
    int ticks_ = 0;
    void* device_ = nullptr;
    void* context_ = nullptr;
    uint32_t source_ = 0;
    std::vector<uint32_t> spare_;
    std::deque<int> queuedFrames_;  // per buffer still on the source, oldest first
    int rate_ = 48000;
    double carry_ = 0;
    bool paused_ = false;
    std::vector<float> buffer_;
};

}  // namespace platform
