#pragma once
// The interface objects the package draws: the full-screen advert overlay and the banner.

#include <memory>

namespace adnet {

class AdNetwork;
class FullScreenAd;

/// Puts `ad` on screen as a canvas over everything, kept through scene loads. Main thread.
void showOverlay(AdNetwork& network, std::shared_ptr<FullScreenAd> ad);

/// Name of the overlay's root object, and of its close button under it.
inline constexpr const char* kOverlayName = "AdOverlay";
inline constexpr const char* kCloseButtonName = "closeButton";
inline constexpr const char* kCountdownName = "countdown";
inline constexpr const char* kBannerName = "AdBanner";
/// Draws over every canvas of the game.
inline constexpr int kOverlaySortingOrder = 30000;
inline constexpr int kBannerSortingOrder = 29000;

}  // namespace adnet
