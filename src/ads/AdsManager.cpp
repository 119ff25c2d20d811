/*
 * Keeps the game's continuation for each kind of advert while AdmobManager shows one. A request
 * stores its function, marks adverts as running and calls the adapter, which later calls
 * AfterInterAd or AfterRV to resume and run it. One function of each kind is held, so a new
 * request replaces the previous one. The time scale, IsAdsRunning and the saved music setting are
 * changed together by StopSound and StartSound.
 */
#include "ads/AdsManager.h"

#include "ads/AdmobManager.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/services/log.h"
#include "engine/services/network.h"
#include "progress/saved_progress.h"

void AdsManager::awake() {
    if (Instance && Instance.get() != this) {
        scene().destroy(gameObject());
        return;
    }
    Instance = this;
    IsAdsRunning = false;
    scene().dontDestroyOnLoad(gameObject());
}

void AdsManager::start() {
    if (Instance.get() != this) return;  // a copy on its way out
    SetInfos();
}

void AdsManager::update() {
    engine().time().setTimeScale(1);
}

void AdsManager::SetInfos() {
    TestMode = false;
    AdmobManager* adapter = AdmobManager::Instance.get();
    if (!adapter) {
        engine().log().warning("no ad adapter in the scene: no adverts this run");
        return;
    }
    // Set before InitializeAdMob, because the loads that follow it choose their unit ids by this
    // flag.
    adapter->IsTestAd = TestMode;
    adapter->InitializeAdMob();
    // By then initialization has normally created the banner view; if not, ShowBannerAd does
    // nothing.
    invoke<&AdsManager::ShowBannerAd>(kBannerDelay);
}

bool AdsManager::noNetwork() const {
    return engine().network().reachability() == engine::Reachability::NotReachable;
}

void AdsManager::ShowInterAd(InterAfter_Method NextCall) {
    // Stored before the network check, since AfterInterAd runs whatever is stored, offline too.
    _methodToCall = std::move(NextCall);
    if (noNetwork()) {
        AfterInterAd();
        return;
    }
    StopSound();
    DecideInter_Ad();
}

void AdsManager::ShowRewardAd(RewardAfter_Method CallFrom) {
    m_methodToCall = std::move(CallFrom);
    if (noNetwork()) {
        // No reward can be earned offline, so the game resumes and the continuation is not run.
        StartSound();
        return;
    }
    StopSound();
    DecideRV_Ad();
}

void AdsManager::AfterInterAd() {
    StartSound();
    // A copy runs: the continuation may make a new request, which replaces the stored one.
    if (InterAfter_Method call = _methodToCall) call();
}

void AdsManager::AfterRV() {
    StartSound();
    if (RewardAfter_Method call = m_methodToCall) call();
}

void AdsManager::StopSound() {
    engine().time().setTimeScale(0);
    IsAdsRunning = true;
    progress::Progress(engine().prefs()).setAdMusic(false);
}

void AdsManager::StartSound() {
    engine().time().setTimeScale(1);
    IsAdsRunning = false;
    progress::Progress saved(engine().prefs());
    if (saved.adMusicOn()) saved.setAdMusic(true);
}

void AdsManager::DecideInter_Ad() {
    if (AdmobManager* adapter = AdmobManager::Instance.get()) {
        adapter->ShowInterstitial();
        return;
    }
    // Without an adapter nothing would ever end the request, and the level would never move on.
    AfterInterAd();
}

void AdsManager::DecideRV_Ad() {
    if (AdmobManager* adapter = AdmobManager::Instance.get()) adapter->ShowRewardedInterstitialAd();
}

void AdsManager::ShowBannerAd() {
    AdmobManager* adapter = AdmobManager::Instance.get();
    if (adapter && adapter->_bannerView) adapter->_bannerView->show();
}
