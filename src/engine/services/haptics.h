#pragma once
// Haptics: the device's vibration motor, as short impacts.

#include <vector>

namespace engine {

enum class Impact { Light, Medium, Heavy };

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void impact(Impact strength) = 0;
};

/// Keeps every impact asked for; tests read them, headless runs count them.
class RecordingHaptics final : public Haptics {
public:
    void impact(Impact strength) override { impacts_.push_back(strength); }
    const std::vector<Impact>& impacts() const { return impacts_; }
    void clear() { impacts_.clear(); }

private:
    std::vector<Impact> impacts_;
};

}  // namespace engine
