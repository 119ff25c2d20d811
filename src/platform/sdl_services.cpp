#include "platform/sdl_services.h"

#include <SDL.h>

#include <string>

namespace platform {

RumbleHaptics::RumbleHaptics() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) return;
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) controllerAdded(i);
}

RumbleHaptics::~RumbleHaptics() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void RumbleHaptics::controllerAdded(int deviceIndex) {
    if (controller_ || !SDL_IsGameController(deviceIndex)) return;
    controller_ = SDL_GameControllerOpen(deviceIndex);
}

void RumbleHaptics::controllerRemoved(int instanceId) {
    if (!controller_) return;
    SDL_Joystick* j = SDL_GameControllerGetJoystick(controller_);
    if (j && SDL_JoystickInstanceID(j) != instanceId) return;
    SDL_GameControllerClose(controller_);
    controller_ = nullptr;
    // Another controller still plugged in takes over.
    for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) controllerAdded(i);
}

void RumbleHaptics::impact(engine::Impact strength) {
    if (!controller_) return;
    Uint16 low = 0x4000, high = 0x6000;
    Uint32 ms = 60;
    if (strength == engine::Impact::Medium) low = 0x8000, high = 0xA000, ms = 100;
    if (strength == engine::Impact::Heavy) low = 0xC000, high = 0xFFFF, ms = 150;
    SDL_GameControllerRumble(controller_, low, high, ms);  // unsupported: silently nothing
}

bool SdlUrlOpener::open(std::string_view url) {
    return SDL_OpenURL(std::string(url).c_str()) == 0;
}

}  // namespace platform
