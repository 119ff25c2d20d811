#pragma once
// AdmobManager: the only code that talks to the ad network package. It keeps one banner, one
// interstitial, one rewarded interstitial and one app-open advert loaded, shows them when the
// facade asks, reloads them after use or failure, and calls the facade back when a request
// ends. Every completion and event of the package arrives on the package's thread; each is
// posted onto the engine's main thread before anything here runs.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "adnet/banner_view.h"
#include "adnet/full_screen_ad.h"
#include "engine/engine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/services/main_thread_queue.h"

class AdmobManager : public engine::Behaviour {
public:
    /// The adapter in use: the latest to start.
    static inline engine::Ref<AdmobManager> Instance;
    /// True selects the network's test units, false the game's own.
    bool IsTestAd = false;
    std::shared_ptr<adnet::AppOpenAd> appOpenAd;
    std::shared_ptr<adnet::BannerView> _bannerView;
    /// Set when a banner fails to load; never cleared.
    static inline bool OnBannerAdsLoaded = false;
    std::shared_ptr<adnet::InterstitialAd> interstitialAd;
    std::shared_ptr<adnet::RewardedInterstitialAd> rewardedInterstitialAd;
    /// An app-open load is under way (and stays set after a failed one).
    bool isLoading_Appopen = false;

    void start() override;

    void InitializeAdMob();
    void RequestBanner();
    void ShowBnr();
    void LoadInterstitialAd();
    void ShowInterstitial();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
    void LoadAppOpenAd(bool isFirst);
    void ShowAppOpenAd();

private:
    enum class Unit { Banner, Interstitial, Rewarded, AppOpen };
    std::string unitId(Unit unit) const;
    adnet::AdNetwork* network() const;

    void OnInitialized();
    void OnBannerAdLoaded();
    void OnBannerAdLoadFailed(const adnet::AdError& error);
    void RegisterEventHandlers(adnet::InterstitialAd& ad);
    void RegisterEventHandlers(adnet::RewardedInterstitialAd& ad);
    void Callbacks_Appopen(adnet::AppOpenAd& ad);
    void OnAppStateChanged(adnet::AppState state);
    void info(const std::string& line) const;
    void warning(const std::string& line) const;

    // Wraps `f(adapter, args...)` into a handler the package may call on its own thread: the
    // call is posted to the main thread and skipped if this adapter has gone by then.
    template <class F>
    auto onMain(F f) {
        engine::MainThreadQueue* queue = &engine().mainThread();
        engine::Ref<AdmobManager> self(this);
        return [queue, self, f](const auto&... args) {
            queue->post([self, f, ... a = std::decay_t<decltype(args)>(args)] {
                if (AdmobManager* m = self.get()) f(*m, a...);
            });
        };
    }

    std::weak_ptr<adnet::AdNetwork> network_;
};
