/*
 * Takes the adverts through load, show and reload. InitializeAdMob finds the network and starts
 * it, and its completion begins the first load of each format. A successful full-screen load
 * leaves a shared pointer in a member, which the matching show method tests before use. Results
 * and events pass through onMain, so they run later on the main thread and must read the members
 * as they are by then. The end of an interstitial and an earned reward are reported to AdsManager,
 * which holds the game's continuations.
 */
#include "ads/AdmobManager.h"

#include "ads/AdsManager.h"
#include "ads/ad_units.h"
#include "engine/scene/game_object.h"
#include "engine/services/log.h"
#include "engine/services/screen.h"

namespace {

// The load callbacks also treat a missing advert without an error as a failure; the empty string
// covers that case.
std::string text(const std::optional<adnet::AdError>& error) {
    return error ? error->toString() : std::string();
}

// Looked up at each use rather than kept, because a posted event can run when no facade is left.
// Callers test for null.
AdsManager* facade() {
    return AdsManager::Instance.get();
}

}  // namespace

void AdmobManager::start() {
    if (gameObject().isDestroying()) return;  // a copy on its way out never takes over
    // The flag is static and would outlive its adapter. It is reset only when no adapter holds
    // Instance, not when one takes over from another.
    if (!Instance) OnBannerAdsLoaded = false;
    // AdsManager::SetInfos reads this from the facade's own start and sets up no adverts if it is
    // empty, so this start has to run first.
    Instance = this;
}

void AdmobManager::info(const std::string& line) const {
    engine().log().info(line);
}
void AdmobManager::warning(const std::string& line) const {
    engine().log().warning(line);
}

// Reads IsTestAd on each call, so a change affects the next load and not adverts already loaded.
std::string AdmobManager::unitId(Unit unit) const {
    const ad_units::Units& u = IsTestAd ? ad_units::kTest : ad_units::kProduction;
    switch (unit) {
        case Unit::Banner:
            return u.banner;
        case Unit::Interstitial:
            return u.interstitial;
        case Unit::Rewarded:
            return u.rewardedInterstitial;
        case Unit::AppOpen:
            return u.appOpen;
    }
    return "";
}

// Null until InitializeAdMob has found a network, and again once that network is destroyed, since
// the weak reference does not keep it alive. Each load checks for this and returns without a
// request.
adnet::AdNetwork* AdmobManager::network() const {
    return network_.lock().get();
}

// --- Initialisation ----------------------------------------------------------------------

void AdmobManager::InitializeAdMob() {
    info("Initing Admobe....");
    adnet::AdNetwork* net = adnet::AdNetwork::find(scene());
    if (!net) {
        warning("no ad network package in this run: no adverts");
        return;
    }
    // Stored before initialize, because OnInitialized and the loads it starts reach the network
    // through this member.
    network_ = net->weak_from_this();
    net->initialize(
        onMain([](AdmobManager& m, const adnet::InitializationStatus&) { m.OnInitialized(); }));
}

// Runs on the main thread after the network reports that it is initialized. The loads do not wait
// for one another. Passing true makes the first app-open advert show itself on arrival, while the
// interstitial and the rewarded advert wait for a show call.
void AdmobManager::OnInitialized() {
    if (adnet::AdNetwork* net = network())
        net->appStateNotifier().AppStateChanged +=
            onMain([](AdmobManager& m, adnet::AppState state) { m.OnAppStateChanged(state); });
    LoadAppOpenAd(true);
    RequestBanner();
    LoadInterstitialAd();
    LoadRewardedInterstitialAd();
}

// --- Banner ------------------------------------------------------------------------------

void AdmobManager::RequestBanner() {
    adnet::AdNetwork* net = network();
    if (!net) return;
    std::string id = unitId(Unit::Banner);
    // The old view is destroyed before its pointer is dropped, so a repeated request replaces the
    // banner instead of adding a second one.
    if (_bannerView) {
        _bannerView->destroy();
        _bannerView.reset();
    }
    // The size follows the screen width at this moment and is not worked out again until the next
    // RequestBanner.
    adnet::AdSize size =
        net->currentOrientationAnchoredAdaptiveBannerSize(engine().screen().width());
    _bannerView = adnet::BannerView::create(*net, id, size, adnet::AdPosition::Bottom);
    // Both handlers go on before loadAd, so a result that comes back quickly still finds them.
    _bannerView->onBannerAdLoaded += onMain([](AdmobManager& m) { m.OnBannerAdLoaded(); });
    _bannerView->onBannerAdLoadFailed +=
        onMain([](AdmobManager& m, const adnet::AdError& e) { m.OnBannerAdLoadFailed(e); });
    _bannerView->loadAd(adnet::AdRequest{});
}

void AdmobManager::ShowBnr() {
    if (_bannerView) _bannerView->show();
}

void AdmobManager::OnBannerAdLoaded() {
    // This runs from the queue, after the event itself, so the view may have been replaced or
    // dropped meanwhile. The text describes whichever view is current.
    info("Banner view loaded an ad with response : " +
         (_bannerView ? _bannerView->responseInfo().toString() : std::string()));
}

void AdmobManager::OnBannerAdLoadFailed(const adnet::AdError& error) {
    warning("Banner view failed to load an ad with error : " + error.toString());
    OnBannerAdsLoaded = true;
}

// --- Interstitial ------------------------------------------------------------------------

void AdmobManager::LoadInterstitialAd() {
    std::string id = unitId(Unit::Interstitial);
    // From here until the callback stores a new advert the member is empty, and a ShowInterstitial
    // in between takes its not-ready path.
    if (interstitialAd) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    info("Loading the interstitial ad.");
    adnet::AdNetwork* net = network();
    if (!net) return;
    // The outer braces build the AdRequest, the inner ones its keyword list with a single entry.
    adnet::AdRequest request{{ad_units::kInterstitialKeyword}};
    adnet::InterstitialAd::load(
        *net, id, request,
        onMain([](AdmobManager& m, const std::shared_ptr<adnet::InterstitialAd>& ad,
                  const std::optional<adnet::AdError>& error) {
            // A failed load is not retried here. The member stays empty, and the next
            // ShowInterstitial starts another attempt.
            if (!ad || error) {
                m.warning("interstitial ad failed to load an ad with error : " + text(error));
                return;
            }
            m.info("Interstitial ad loaded with response : " + ad->responseInfo().toString());
            m.interstitialAd = ad;
        }));
}

void AdmobManager::ShowInterstitial() {
    if (interstitialAd && interstitialAd->canShowAd()) {
        info("Showing interstitial ad.");
        // Handlers go on before the show: the package may raise its first events at once.
        RegisterEventHandlers(*interstitialAd);
        interstitialAd->show();
        return;
    }
    // This load serves a later request. The present one ends now through AfterInterAd, so the game
    // does not wait for an advert to arrive.
    LoadInterstitialAd();
    warning("Interstitial ad is not ready yet.");
    if (AdsManager* f = facade()) f->AfterInterAd();
}

// The lambdas receive the adapter as an argument and do not capture the advert, so its handler
// lists hold no reference that would keep it alive.
void AdmobManager::RegisterEventHandlers(adnet::InterstitialAd& ad) {
    // The amount is logged in millionths: "paid 2500 USD" means 0.0025 dollars.
    ad.onAdPaid += onMain([](AdmobManager& m, const adnet::AdValue& v) {
        m.info("Interstitial ad paid " + std::to_string(v.valueMicros) + " " + v.currencyCode +
               ".");
    });
    ad.onAdImpressionRecorded +=
        onMain([](AdmobManager& m) { m.info("Interstitial ad recorded an impression."); });
    ad.onAdClicked += onMain([](AdmobManager& m) { m.info("Interstitial ad was clicked."); });
    ad.onAdFullScreenContentOpened +=
        onMain([](AdmobManager& m) { m.info("Interstitial ad full screen content opened."); });
    ad.onAdFullScreenContentClosed += onMain([](AdmobManager& m) {
        // The continuation runs before the reload, so a request made inside it still meets the
        // advert just closed, and canShowAd decides what happens.
        if (AdsManager* f = facade()) f->AfterInterAd();
        m.info("Interstitial ad full screen content closed.");
        m.LoadInterstitialAd();
    });
    ad.onAdFullScreenContentFailed += onMain([](AdmobManager& m, const adnet::AdError& e) {
        m.warning("Interstitial ad failed to open full screen content with error : " +
                  e.toString());
        // Here the reload comes first, so the advert that failed is already dropped when the
        // continuation runs.
        m.LoadInterstitialAd();
        if (AdsManager* f = facade()) f->AfterInterAd();
    });
}

// --- Rewarded interstitial ---------------------------------------------------------------

void AdmobManager::LoadRewardedInterstitialAd() {
    std::string id = unitId(Unit::Rewarded);
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->destroy();
        rewardedInterstitialAd.reset();
    }
    info("Loading the rewarded interstitial ad.");
    adnet::AdNetwork* net = network();
    if (!net) return;
    adnet::RewardedInterstitialAd::load(
        *net, id, adnet::AdRequest{},
        onMain([](AdmobManager& m, const std::shared_ptr<adnet::RewardedInterstitialAd>& ad,
                  const std::optional<adnet::AdError>& error) {
            // As with the interstitial, a failure leaves the member empty until the next show
            // request starts a new load.
            if (!ad || error) {
                m.warning("rewarded interstitial ad failed to load an ad with error : " +
                          text(error));
                return;
            }
            m.info("Rewarded interstitial ad loaded with response : " +
                   ad->responseInfo().toString());
            m.rewardedInterstitialAd = ad;
            // Handlers are added once, when the advert arrives, so ShowRewardedInterstitialAd must
            // not add them again or each event would be handled twice.
            m.RegisterEventHandlers(*ad);
        }));
}

void AdmobManager::ShowRewardedInterstitialAd() {
    if (rewardedInterstitialAd && rewardedInterstitialAd->canShowAd()) {
        // This callback is the one place that leads to AfterRV. An advert closed without a reward
        // reaches only the close handler, which resumes the game without running the reward
        // continuation.
        rewardedInterstitialAd->show(onMain([](AdmobManager& m, const adnet::Reward&) {
            m.LoadRewardedInterstitialAd();
            if (AdsManager* f = facade()) f->AfterRV();
        }));
        return;
    }
    LoadRewardedInterstitialAd();
}

void AdmobManager::RegisterEventHandlers(adnet::RewardedInterstitialAd& ad) {
    ad.onAdPaid += onMain([](AdmobManager& m, const adnet::AdValue& v) {
        m.info("Rewarded interstitial ad paid " + std::to_string(v.valueMicros) + " " +
               v.currencyCode + ".");
    });
    ad.onAdImpressionRecorded +=
        onMain([](AdmobManager& m) { m.info("Rewarded interstitial ad recorded an impression."); });
    ad.onAdClicked +=
        onMain([](AdmobManager& m) { m.info("Rewarded interstitial ad was clicked."); });
    ad.onAdFullScreenContentOpened += onMain(
        [](AdmobManager& m) { m.info("Rewarded interstitial ad full screen content opened."); });
    ad.onAdFullScreenContentClosed += onMain([](AdmobManager& m) {
        m.info("RVDone");
        // After an earned reward this runs as well as AfterRV, so StartSound can be called twice
        // for one advert and has to tolerate that.
        if (AdsManager* f = facade()) f->StartSound();
        m.info("Rewarded interstitial ad full screen content closed.");
    });
    ad.onAdFullScreenContentFailed += onMain([](AdmobManager& m, const adnet::AdError& e) {
        if (AdsManager* f = facade()) f->StartSound();
        m.warning("Rewarded interstitial ad failed to open full screen content with error : " +
                  e.toString());
    });
}

// --- App-open ----------------------------------------------------------------------------

void AdmobManager::LoadAppOpenAd(bool isFirst) {
    // A call made while a load is under way is dropped together with its isFirst value; the
    // running load keeps its own.
    if (isLoading_Appopen) return;
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    adnet::AdNetwork* net = network();
    if (!net) return;
    // Set only once a network is known, so a call made without one does not block later loads.
    isLoading_Appopen = true;
    adnet::AppOpenAd::load(
        *net, unitId(Unit::AppOpen), adnet::ScreenOrientation::Portrait, adnet::AdRequest{},
        onMain([isFirst](AdmobManager& m, const std::shared_ptr<adnet::AppOpenAd>& ad,
                         const std::optional<adnet::AdError>& error) {
            if (!ad || error) {
                m.isLoading_Appopen = true;  // stays set: no more app-open adverts this run
                m.warning("app open ad failed to load\n" + text(error));
                return;
            }
            m.info("App open ad loaded");
            // Cleared before ShowAppOpenAd below, which starts a replacement load only while the
            // flag is false.
            m.isLoading_Appopen = false;
            m.appOpenAd = ad;
            // Added before the possible show, so the close event that triggers the next load is
            // not missed.
            m.Callbacks_Appopen(*ad);
            if (isFirst) m.ShowAppOpenAd();
        }));
}

void AdmobManager::Callbacks_Appopen(adnet::AppOpenAd& ad) {
    ad.onAdFullScreenContentClosed += onMain([](AdmobManager& m) {
        // LoadAppOpenAd returns at once while the flag is set, so it is cleared first. Passing
        // false keeps the replacement in reserve until the next ShowAppOpenAd.
        m.isLoading_Appopen = false;
        m.LoadAppOpenAd(false);
    });
}

void AdmobManager::ShowAppOpenAd() {
    if (appOpenAd && appOpenAd->canShowAd()) {
        appOpenAd->show();
        return;
    }
    // Nothing is shown this time. Passing false stops the late advert from appearing by itself in
    // the middle of play.
    if (!isLoading_Appopen) LoadAppOpenAd(false);
}

void AdmobManager::OnAppStateChanged(adnet::AppState state) {
    if (state != adnet::AppState::Foreground) return;
    info("Showing Appopen");
    ShowAppOpenAd();
}
