#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {

// A clip that breaks the layout rules is a programming error; release builds still get a
// playable clip (a bad rate or channel count is clamped, a partial last frame is dropped).
int checkedRate(int rate) {
    assert(rate > 0 && "a clip needs a positive sample rate");
    return std::max(rate, 1);
}
int checkedChannels(int channels) {
    assert((channels == 1 || channels == 2) && "clips are mono or stereo");
    return std::clamp(channels, 1, 2);
}

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels)
    : name_(std::move(name)),
      sampleRate_(checkedRate(sampleRate)),
      channels_(checkedChannels(channels)) {}

AudioClipPtr AudioClip::fromFloat(std::string name, int sampleRate, int channels,
                                  std::vector<float> samples) {
    std::shared_ptr<AudioClip> clip(new AudioClip(std::move(name), sampleRate, channels));
    clip->frames_ = static_cast<int64_t>(samples.size()) / clip->channels_;
    samples.resize(static_cast<size_t>(clip->frames_ * clip->channels_));
    clip->samples_ = std::move(samples);
    return clip;
}

AudioClipPtr AudioClip::fromInt16(std::string name, int sampleRate, int channels,
                                  std::vector<int16_t> samples) {
    std::vector<float> f(samples.size());
    std::transform(samples.begin(), samples.end(), f.begin(),
                   [](int16_t v) { return static_cast<float>(v) / 32768.0f; });
    return fromFloat(std::move(name), sampleRate, channels, std::move(f));
}

float AudioClip::sample(int64_t frame, int channel) const {
    assert(frame >= 0 && frame < frames_ && channel >= 0 && channel < channels_);
    return samples_[static_cast<size_t>(frame * channels_ + channel)];
}

}  // namespace engine
