#include "platform/web_audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <numeric>

#include "engine/audio/mixer.h"
#include "engine/services/log.h"

namespace platform {

namespace {
constexpr ALenum kStereoFloat = 0x10011;  // AL_FORMAT_STEREO_FLOAT32 (AL_EXT_float32)
constexpr int kChannels = 2;
constexpr double kLeadSeconds = 0.06;  // the browser's timers are coarser than a device's
constexpr double kMaxSeconds = 0.3;    // more than this queued is stale: drop it
constexpr int kTicksBeforeOpening = 1;
}  // namespace

WebAudio::WebAudio(engine::Log& log) : log_(log) {}

void WebAudio::openDevice() {
    engine::Log& log = log_;
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log.info("no sound in this browser, playing silently");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        log.info("no sound in this browser, playing silently");
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return;
    }
    device_ = device;
    context_ = context;
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    if (rate > 0) rate_ = rate;
    ALuint source = 0;
    alGenSources(1, &source);
    source_ = source;
}

WebAudio::~WebAudio() {
    if (source_) {
        alSourceStop(source_);
        reclaim();
        ALuint s = source_;
        alDeleteSources(1, &s);
        for (ALuint b : spare_) alDeleteBuffers(1, &b);
    }
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void WebAudio::reclaim() {
    ALint done = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &done);
    for (; done > 0; --done) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source_, 1, &b);
        spare_.push_back(b);
        if (!queuedFrames_.empty()) queuedFrames_.pop_front();
    }
}

void WebAudio::dropQueued() {
    alSourceStop(source_);  // every queued buffer counts as played
    reclaim();
    queuedFrames_.clear();
}

void WebAudio::queue(const float* samples, int frames) {
    ALuint b = 0;
    if (spare_.empty()) {
        alGenBuffers(1, &b);
    } else {
        b = spare_.back();
        spare_.pop_back();
    }
    alBufferData(b, kStereoFloat, samples, frames * kChannels * static_cast<int>(sizeof(float)),
                 rate_);
    alSourceQueueBuffers(source_, 1, &b);
    queuedFrames_.push_back(frames);
}

void WebAudio::queueTick(const engine::Mixer& mixer) {
    constexpr double seconds = 1.0 / 60.0;
    // Made after the first frame is shown: the audio context costs its start about 50 ms, and
    // nothing is heard before the first touch anyway.
    if (!tried_ && ++ticks_ > kTicksBeforeOpening) {
        tried_ = true;
        openDevice();
    }
    if (!source_ || paused_) return;
    reclaim();
    double queued = std::accumulate(queuedFrames_.begin(), queuedFrames_.end(), 0.0) / rate_;
    // Before the first touch the context stands still and nothing plays: keep no backlog.
    if (queued > kMaxSeconds) {
        dropQueued();
        queued = 0;
    }
    if (queued < kLeadSeconds) {
        const int frames = static_cast<int>((kLeadSeconds - queued) * rate_);
        buffer_.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
        if (frames > 0) queue(buffer_.data(), frames);
    }
    const double exact = seconds * rate_ + carry_;
    const int frames = static_cast<int>(std::floor(exact));
    carry_ = exact - frames;
    if (frames <= 0) return;
    buffer_.assign(static_cast<size_t>(frames) * kChannels, 0.0f);
    mixer.mix(buffer_.data(), frames, kChannels, rate_);
    queue(buffer_.data(), frames);
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(source_);
}

void WebAudio::pause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (source_ && paused) dropQueued();
}

}  // namespace platform
