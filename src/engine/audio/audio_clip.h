#pragma once
// AudioClip: a sound held in memory as PCM samples, shared by every player that uses it.
//
//   auto beep = engine::AudioClip::fromFloat("beep", 44100, 1, std::move(samples));
//   source.setClip(beep);

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
/// Clips are assets: players and behaviours share them and none of them may change one.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    /// Interleaved samples in [-1, 1]; `channels` is 1 (mono) or 2 (stereo).
    [[nodiscard]] static AudioClipPtr fromFloat(std::string name, int sampleRate, int channels,
                                                std::vector<float> samples);
    /// Interleaved 16-bit samples, kept as floats; `channels` is 1 (mono) or 2 (stereo).
    [[nodiscard]] static AudioClipPtr fromInt16(std::string name, int sampleRate, int channels,
                                                std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    /// Samples per channel.
    int64_t frames() const { return frames_; }
    /// Duration in seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(frames_) / sampleRate_; }

    /// One sample in [-1, 1]; `frame` in [0, frames()), `channel` below channels().
    float sample(int64_t frame, int channel) const;
    /// All samples, interleaved: frames() × channels() of them.
    const float* data() const { return samples_.data(); }

private:
    AudioClip(std::string name, int sampleRate, int channels);

    std::string name_;
    int sampleRate_;
    int channels_;
    int64_t frames_ = 0;
    std::vector<float> samples_;
};

}  // namespace engine
