#pragma once
// The outside-world services SDL provides next to the window: rumble on a game controller
// as haptics, and the system's browser for outside addresses.

#include <string_view>

#include "engine/services/haptics.h"
#include "engine/services/url_opener.h"

struct _SDL_GameController;

namespace engine {
class Log;
}

namespace platform {

/// Impacts as short rumbles on the first connected game controller; nothing without one.
class RumbleHaptics final : public engine::Haptics {
public:
    enum class Start { Now, Later };
    /// Later: nothing is looked for until start() (which starts SDL's controller subsystem).
    explicit RumbleHaptics(Start when = Start::Now);
    ~RumbleHaptics() override;
    RumbleHaptics(const RumbleHaptics&) = delete;
    RumbleHaptics& operator=(const RumbleHaptics&) = delete;

    void impact(engine::Impact strength) override;
    /// Called on controller connect and disconnect events (SDL device index and instance id).
    void controllerAdded(int deviceIndex);
    void controllerRemoved(int instanceId);
    /// Starts SDL's controller subsystem and takes the first controller plugged in; once.
    void start();
    bool started() const { return tried_; }

private:
    _SDL_GameController* controller_ = nullptr;
    bool started_ = false;
    bool tried_ = false;
};

/// Opens addresses with SDL_OpenURL, never through a shell. An address that cannot be opened
/// is logged in one line saying which and why (on Linux SDL hands it to xdg-open, whose own
/// failure it never hears of, so a missing xdg-open is looked for first).
class SdlUrlOpener final : public engine::UrlOpener {
public:
    explicit SdlUrlOpener(engine::Log& log) : log_(log) {}
    bool open(std::string_view url) override;

private:
    engine::Log& log_;
};

/// Whether an executable of that name is on the PATH (`path`: the PATH's value).
bool onPath(std::string_view program, std::string_view path);

}  // namespace platform
