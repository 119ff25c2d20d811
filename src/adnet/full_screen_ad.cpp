/*
 * Loads full-screen adverts and takes each through its single showing. A load draws its outcome at
 * once and delivers it after the latency; present() then either refuses with an error event or
 * marks the advert as showing, puts up the overlay and posts the opening events. The overlay
 * reports clicks, reward and close through the viewer methods, which post to the network thread.
 * The advert's mutex guards its own state, while the network's on-screen flag is shared between
 * adverts.
 */
#include "adnet/full_screen_ad.h"

#include "adnet/overlay.h"

namespace adnet {

template <class Ad>
void loadFullScreen(AdNetwork& network, Format format, const std::string& unitId,
                    const AdRequest& request,
                    std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)> done) {
    // The outcome is fixed here, on the caller's thread, so a mode change during the latency does
    // not alter a load already asked for.
    AdNetwork::LoadPlan plan = network.planLoad(format, unitId, request);
    std::shared_ptr<Ad> ad;
    // Plain new, because the inherited constructors are protected and open to this friend;
    // std::make_shared could not reach them.
    if (plan.fills) ad.reset(new Ad(network.weak_from_this(), format, plan));
    network.post(plan.latency, [ad, error = plan.error, done = std::move(done)] {
        if (!done) return;
        if (ad)
            done(ad, std::nullopt);
        else
            done(nullptr, error);
    });
}

void InterstitialAd::load(AdNetwork& network, const std::string& unitId, const AdRequest& request,
                          LoadCallback done) {
    loadFullScreen<InterstitialAd>(network, Format::Interstitial, unitId, request, std::move(done));
}

void RewardedInterstitialAd::load(AdNetwork& network, const std::string& unitId,
                                  const AdRequest& request, LoadCallback done) {
    loadFullScreen<RewardedInterstitialAd>(network, Format::Rewarded, unitId, request,
                                           std::move(done));
}

void AppOpenAd::load(AdNetwork& network, const std::string& unitId, ScreenOrientation,
                     const AdRequest& request, LoadCallback done) {
    loadFullScreen<AppOpenAd>(network, Format::AppOpen, unitId, request, std::move(done));
}

FullScreenAd::FullScreenAd(std::weak_ptr<AdNetwork> network, Format format,
                           const AdNetwork::LoadPlan& plan)
    : network_(std::move(network)),
      format_(format),
      failsToOpen_(plan.failsToOpen),
      response_(plan.response),
      value_(plan.value) {}

bool FullScreenAd::canShowAd() const {
    std::lock_guard lock(mutex_);
    return state_ == State::Ready && !destroyed_;
}

// Leaves state_ alone, so an advert on screen can still report its close, while a later present()
// is refused.
void FullScreenAd::destroy() {
    std::lock_guard lock(mutex_);
    destroyed_ = true;
}

void FullScreenAd::present(std::function<void(const Reward&)> onReward) {
    std::shared_ptr<AdNetwork> network = network_.lock();
    if (!network) return;
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    std::optional<AdError> error;
    // Like a phone's, the package shows one full-screen advert at a time; the one refused
    // stays ready for later.
    const bool another = network->fullScreenUp();
    {
        std::lock_guard lock(mutex_);
        if (destroyed_)
            error = AdError{AdError::kAdAlreadyUsed, "The ad has been destroyed."};
        else if (state_ != State::Ready)
            error = AdError{AdError::kAdAlreadyUsed, "The ad has already been shown."};
        else if (another)
            error = AdError{AdError::kShowFailed, "Another full-screen ad is already showing."};
        else if (failsToOpen_)
            error = AdError{AdError::kShowFailed, "The ad failed to show full screen content."};
        if (!error) {
            state_ = State::Showing;
            onReward_ = std::move(onReward);
        } else if (state_ == State::Ready && !another) {
            // Spends an advert that fails to open: canShowAd() is false from here on. One refused
            // because another is up skips this and remains Ready.
            state_ = State::Used;
        }
    }
    if (error) {
        network->post(0, [self, e = *error] { self->onAdFullScreenContentFailed.raise(e); });
        return;
    }
    network->countShown(format_);
    network->setFullScreenUp(true);
    showOverlay(*network, self);
    network->post(0, [self] {
        self->onAdFullScreenContentOpened.raise();
        self->onAdImpressionRecorded.raise();
        self->onAdPaid.raise(self->value_);
    });
}

void FullScreenAd::viewerClicked() {
    if (auto network = network_.lock())
        network->post(0, [self = shared_from_this()] { self->onAdClicked.raise(); });
}

void FullScreenAd::viewerEarnedReward() {
    std::function<void(const Reward&)> pay;
    {
        // Copied under the lock and called outside it. It is empty for adverts shown without a
        // reward callback, such as interstitials, and then nothing is posted.
        std::lock_guard lock(mutex_);
        pay = onReward_;
    }
    if (!pay) return;
    if (auto network = network_.lock()) network->post(0, [pay] { pay(Reward{}); });
}

void FullScreenAd::viewerClosed() {
    {
        std::lock_guard lock(mutex_);
        // A second close report stops here, so it cannot clear the on-screen flag of another
        // advert that has opened since.
        if (state_ != State::Showing) return;
        state_ = State::Used;
    }
    if (auto network = network_.lock()) {
        // Cleared before the event is posted, so a closed handler does not find this advert still
        // holding the screen.
        network->setFullScreenUp(false);
        network->post(0,
                      [self = shared_from_this()] { self->onAdFullScreenContentClosed.raise(); });
    }
}

}  // namespace adnet
