#pragma once
// The ad unit ids of the game's ad network account, and the network's published test units.

namespace ad_units {

struct Units {
    const char* banner;
    const char* interstitial;
    const char* rewardedInterstitial;
    const char* appOpen;
};

/// The game's own units.
inline constexpr Units kProduction{
    "ca-app-pub-5820461937218846/3071945528",
    "ca-app-pub-5820461937218846/8146203391",
    "ca-app-pub-5820461937218846/2675019834",
    "ca-app-pub-5820461937218846/6493827150",
};

/// Units that always serve test adverts.
inline constexpr Units kTest{
    "ca-app-pub-3940256099942544/6300978111",
    "ca-app-pub-3940256099942544/1033173712",
    "ca-app-pub-3940256099942544/5354046379",
    "ca-app-pub-3940256099942544/3419835294",
};

/// The one keyword interstitial requests carry.
inline constexpr const char* kInterstitialKeyword = "casual-game";

}  // namespace ad_units
