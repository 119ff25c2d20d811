#pragma once
// AdsManager: the one way game code asks for adverts. An interstitial request runs its
// continuation exactly once, advert or not; a rewarded request runs its continuation only
// when the reward was earned. Game time is paused while a full-screen request is open. The
// first facade of the run keeps its object through scene loads; later copies remove
// themselves, so the adapter is started and the banner asked for once per run.

#include <functional>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

/// Continuation of an interstitial request.
using InterAfter_Method = std::function<void()>;
/// Continuation of a rewarded request, run when the reward is earned.
using RewardAfter_Method = std::function<void()>;

class AdsManager : public engine::Behaviour {
public:
    /// The live facade of the run.
    static inline engine::Ref<AdsManager> Instance;
    /// False selects the production unit ids; copied into the adapter at start.
    bool TestMode = false;
    /// From a pause to the next resume.
    static inline bool IsAdsRunning = false;
    RewardAfter_Method m_methodToCall;
    InterAfter_Method _methodToCall;

    void awake() override;
    void start() override;
    void update() override;

    void ShowInterAd(InterAfter_Method NextCall);
    void ShowRewardAd(RewardAfter_Method CallFrom);
    /// Ends an interstitial request: resume, then the stored continuation.
    void AfterInterAd();
    /// The reward was earned: resume, then the stored continuation.
    void AfterRV();
    /// Resume.
    void StartSound();
    void DecideInter_Ad();
    void DecideRV_Ad();
    void ShowBannerAd();
    void SetInfos();

    static constexpr engine::Methods<AdsManager> kMethods{
        engine::op<&AdsManager::ShowBannerAd>("ShowBannerAd"),
    };
    const engine::MethodTable* methods() const override { return &kMethods; }

    /// Seconds from start to the banner.
    static constexpr float kBannerDelay = 2.5f;

private:
    void StopSound();
    bool noNetwork() const;
};
