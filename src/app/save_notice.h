#pragma once
// The notice that tells the player, in the window, that progress is not being saved.

namespace engine {
class Engine;
}

/// Name of the notice's root object, kept through scene loads.
inline constexpr const char* kSaveNoticeName = "SaveNotice";

/// Watches the store from now on: when it cannot be written, or a write fails, a strip at the
/// top of the screen says so for a few seconds, once for each outage, and briefly again when
/// saving works again.
void installSaveNotice(engine::Engine& engine);
