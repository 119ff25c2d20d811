#pragma once
// DailyReward: the timed gift of the home screen. Keeps the next-reward instant in the
// preferences store, switches the home screen between its ready label and a count-down, and
// runs the reward popup: 500 dollars (tripled by a rewarded advert) or, on every third
// opening, one of cars 19 to 24 that the player lacks.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/services/clock.h"
#include "engine/ui/text.h"
#include "progress/saved_progress.h"

class SoundManager;
class VibrationDemo;

class DailyReward : public engine::Behaviour {
    static inline engine::Ref<DailyReward> instance_;

public:
    /// 100-nanosecond ticks, counted from 00:00:00 on 1 January of year 1.
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

    /// The live daily reward of the scene (read-only: set when the object wakes).
    static inline const engine::Ref<DailyReward>& Instance = instance_;
    engine::Ref<SoundManager> sManager;
    engine::Ref<engine::GameObject> cityParent;
    int rewardIntervalHours = 6;
    int rewardIntervalMinutes = 0;
    int rewardIntervalSeconds = 0;
    static constexpr std::string_view NextRewardTimePPK = progress::key::kNextGiftTime;
    /// The ready label; whether it is shown is the gift state.
    engine::Ref<engine::GameObject> collectRewardText;
    /// The count-down label; its parent is the count-down panel.
    engine::Ref<engine::GameObject> timeDisplayText;
    engine::Ref<VibrationDemo> vibro;

    // The popup.
    engine::Ref<engine::Text> currentRewardTxt;
    engine::Ref<engine::Text> x3RewardTxt;
    engine::Ref<engine::Text> nativeRewardTxt;
    engine::Ref<engine::Text> totalDollarsTxt;
    engine::Ref<engine::GameObject> moneyRewardObj;
    engine::Ref<engine::GameObject> carRewardObj;
    /// The car offered by the car gift; its name is the car's key ("car21").
    engine::Ref<engine::GameObject> carToOpn;
    int32_t totalGotDolllars = 0;

    void awake() override;
    void start() override;
    void update() override;

    /// The stored next-reward time as a local reading; now when nothing is stored.
    Ticks NextRewardTime() const;
    /// NextRewardTime minus the local time now.
    Ticks TimeUntilReward() const;
    bool CanRewardNow() const;

    // Bound to the buttons.
    void CollectReward();
    void tripleMoneyAd();
    void noThanks();
    void claimCar();
    void noThanksCar();

    void opnRewardCanvas();
    /// The rewarded advert was watched: the gift is tripled.
    void aftrTripleAd();
    /// One dollar of the paying count.
    void countDown();
    void disAbleRewardPop();

    static constexpr engine::Methods<DailyReward> kMethods{
        engine::op<&DailyReward::countDown>("countDown"),
        engine::op<&DailyReward::disAbleRewardPop>("disAbleRewardPop"),
    };
    const engine::MethodTable* methods() const override { return &kMethods; }

    /// The money gift, before any tripling.
    static constexpr int32_t kMoneyGift = 500;
    /// Every this many openings offers a car.
    static constexpr int kCarTurn = 3;
    static constexpr int kFirstGiftCar = 19;
    static constexpr int kLastGiftCar = 24;
    static constexpr float kCloseAfterCount = 2.0f;
    static constexpr float kCloseAfterClaim = 1.0f;

    /// "HH : MM : SS" of a remaining time: hours within the day, fractions dropped.
    static std::string countDownText(Ticks remaining);

private:
    /// The balance saved at the collect, the whole gift in it; the count's label climbs to it.
    int32_t paidBalance_ = 0;
    void enableCheck();
    void ResetNextRewardTime();
    void StoreNextRewardTime(engine::Clock::TimePoint time);
    Ticks GetNextRewardTime() const;
    Ticks nextRewardTimeAt(Ticks localNow) const;
    Ticks localNow() const;
};
