#include "platform/sdl_audio.h"

#include <SDL.h>

#include <cmath>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/services/log.h"

namespace platform {

namespace {
constexpr double kLeadSeconds = 0.05;  // kept queued ahead of the device
constexpr double kMaxSeconds = 0.25;   // more than this queued is stale: drop it
}  // namespace

SdlAudio::SdlAudio(engine::Log& log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info(std::string("no audio: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = static_cast<Uint8>(channels_);
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        log.info(std::string("no audio device: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::queueFrame(const engine::Mixer& mixer, float seconds) {
    if (!device_ || seconds <= 0) return;
    const double bytesPerSecond = static_cast<double>(rate_) * channels_ * sizeof(float);
    double queued = SDL_GetQueuedAudioSize(device_) / bytesPerSecond;
    if (queued > kMaxSeconds) {
        SDL_ClearQueuedAudio(device_);
        queued = 0;
    }
    if (queued < kLeadSeconds) {
        auto frames = static_cast<size_t>((kLeadSeconds - queued) * rate_);
        buffer_.assign(frames * channels_, 0.0f);
        SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
    }
    double exact = seconds * rate_ + carry_;
    int frames = static_cast<int>(std::floor(exact));
    carry_ = exact - frames;
    if (frames <= 0) return;
    buffer_.assign(static_cast<size_t>(frames) * channels_, 0.0f);
    mixer.mix(buffer_.data(), frames, channels_, rate_);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float)));
}

void SdlAudio::pause(bool paused) {
    if (!device_) return;
    if (!paused) SDL_ClearQueuedAudio(device_);
    SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace platform
