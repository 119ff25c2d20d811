#pragma once
// Full-screen adverts: interstitial, rewarded interstitial and app-open. Each is loaded with
// a completion that gives the advert or an error (on the network thread), is shown once, and
// raises its events on the network thread. show() and destroy() belong on the main thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "adnet/ad_network.h"
#include "adnet/types.h"

namespace adnet {

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    Event<AdValue> onAdPaid;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;
    Event<> onAdFullScreenContentOpened;
    Event<> onAdFullScreenContentClosed;
    Event<AdError> onAdFullScreenContentFailed;

    /// Loaded, never shown and not destroyed.
    bool canShowAd() const;
    /// Gives the advert up; one already on screen stays until it is closed.
    void destroy();
    ResponseInfo responseInfo() const { return response_; }
    Format format() const { return format_; }

    // Told by the advert's overlay, on the main thread.
    void viewerClicked();
    void viewerEarnedReward();
    void viewerClosed();

protected:
    FullScreenAd(std::weak_ptr<AdNetwork> network, Format format, const AdNetwork::LoadPlan& plan);
    void present(std::function<void(const Reward&)> onReward);

private:
    enum class State { Ready, Showing, Used };
    std::weak_ptr<AdNetwork> network_;
    const Format format_;
    const bool failsToOpen_;
    const ResponseInfo response_;
    const AdValue value_;
    mutable std::mutex mutex_;
    State state_ = State::Ready;
    bool destroyed_ = false;
    std::function<void(const Reward&)> onReward_;

    template <class Ad>
    friend void loadFullScreen(AdNetwork&, Format, const std::string&, const AdRequest&,
                               std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>);
};

class InterstitialAd final : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
    static void load(AdNetwork& network, const std::string& unitId, const AdRequest& request,
                     LoadCallback done);
    void show() { present(nullptr); }

private:
    using FullScreenAd::FullScreenAd;
    template <class Ad>
    friend void loadFullScreen(AdNetwork&, Format, const std::string&, const AdRequest&,
                               std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>);
};

class RewardedInterstitialAd final : public FullScreenAd {
public:
    using LoadCallback =
        std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::optional<AdError>)>;
    static void load(AdNetwork& network, const std::string& unitId, const AdRequest& request,
                     LoadCallback done);
    /// `onReward` runs on the network thread once the countdown has run out on screen.
    void show(std::function<void(const Reward&)> onReward) { present(std::move(onReward)); }

private:
    using FullScreenAd::FullScreenAd;
    template <class Ad>
    friend void loadFullScreen(AdNetwork&, Format, const std::string&, const AdRequest&,
                               std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>);
};

class AppOpenAd final : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<AdError>)>;
    static void load(AdNetwork& network, const std::string& unitId, ScreenOrientation orientation,
                     const AdRequest& request, LoadCallback done);
    void show() { present(nullptr); }

private:
    using FullScreenAd::FullScreenAd;
    template <class Ad>
    friend void loadFullScreen(AdNetwork&, Format, const std::string&, const AdRequest&,
                               std::function<void(std::shared_ptr<Ad>, std::optional<AdError>)>);
};

}  // namespace adnet
