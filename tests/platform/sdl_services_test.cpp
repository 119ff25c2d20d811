// Impacts become rumbles on a connected game controller (SDL's virtual ones stand in for a
// real pad), and nothing at all without one.

#include "platform/sdl_services.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Pad {
    std::vector<Uint16> rumbles;  // the low-frequency strength of each rumble asked for
    int index = -1;
    SDL_JoystickID id = -1;
};

int recordRumble(void* pad, Uint16 low, Uint16) {
    static_cast<Pad*>(pad)->rumbles.push_back(low);
    return 0;
}

// Plugs in a virtual game controller; false when this SDL cannot make one.
bool plugIn(Pad& pad) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "test pad";
    desc.userdata = &pad;
    desc.Rumble = recordRumble;
    pad.index = SDL_JoystickAttachVirtualEx(&desc);
    if (pad.index < 0) return false;
    pad.id = SDL_JoystickGetDeviceInstanceID(pad.index);
    return true;
}

TEST(Rumble, ImpactsRumbleTheConnectedControllerAndNothingWithout) {
    platform::RumbleHaptics haptics;
    haptics.impact(engine::Impact::Light);  // none connected: nothing, and no harm

    Pad first, second;
    if (!plugIn(first)) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
    haptics.controllerAdded(first.index);
    haptics.impact(engine::Impact::Light);
    haptics.impact(engine::Impact::Medium);
    ASSERT_EQ(first.rumbles.size(), 2u) << "each impact asks for a rumble";
    EXPECT_GT(first.rumbles[0], 0);
    EXPECT_GT(first.rumbles[1], first.rumbles[0]) << "a medium impact is the stronger";

    // A second pad waits; when the first goes, it takes over.
    ASSERT_TRUE(plugIn(second));
    haptics.controllerAdded(second.index);
    haptics.impact(engine::Impact::Light);
    EXPECT_EQ(first.rumbles.size(), 3u);
    EXPECT_TRUE(second.rumbles.empty());
    SDL_JoystickDetachVirtual(first.index);
    haptics.controllerRemoved(first.id);
    haptics.impact(engine::Impact::Medium);
    EXPECT_EQ(second.rumbles.size(), 1u);

    SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
    haptics.controllerRemoved(second.id);
    haptics.impact(engine::Impact::Light);
    EXPECT_EQ(second.rumbles.size(), 1u) << "none left: nothing";
}

}  // namespace
