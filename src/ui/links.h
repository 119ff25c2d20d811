#pragma once
// The outside addresses the settings screen opens. Kept here, and only here, so a release can
// point them elsewhere without touching the screens.

#include <string_view>

namespace links {

/// The maker's profile on the photo-sharing service; each visit pays the player.
inline constexpr std::string_view kMakerProfile = "https://www.instagram.com/crosswaygame";
/// The game's privacy policy page.
inline constexpr std::string_view kPrivacyPolicy = "https://crossway-game.example/privacy";
/// The game's store listing, where the player can rate it.
inline constexpr std::string_view kStoreListing =
    "https://play.google.com/store/apps/details?id=com.crossway.game";

}  // namespace links
