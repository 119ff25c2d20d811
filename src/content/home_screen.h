#pragma once

namespace engine {
class Scene;
}

namespace content {

/// The screens around play, built into the game scene after the level interface:
/// - "homeCanvas": title, "Tap to play" hint and the garage, settings and daily gift buttons,
///   over a full-screen invisible backdrop, so a press anywhere else is the start tap; the
///   gift button "rewardBtn" also carries its ready marker, the ready label
///   "collectRewardText" and the count-down "timerPanel/timeDisplayText";
/// - "settingCanvas": the sound, music and vibration switches, the profile visit counter and
///   link, the privacy and rate links and the close button;
/// - "storeCanvas": the garage screen (see garage_screen.h);
/// - the root objects "UiManager" (the screens' controller, wired to all of the above and to
///   "frontCanvas/levelUI"), "VibrationDemo" (the haptic cues) and "HapticsDriver" (the
///   device's vibration driver that the cues play through).
void buildHomeScreens(engine::Scene& scene);

}  // namespace content
