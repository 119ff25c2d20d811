#include "ads/AdWaiter.h"

#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/services/clock.h"

int AdWaiter::dateNumber(int year, int month, int day) {
    return (year % 100) * 10000 + month * 100 + day;
}

void AdWaiter::awake() {
    engine::LocalDateTime now = engine().clock().localNow();
    if (switchesOn(dateNumber(now.year, now.month, now.day)))
        engine().prefs().setString("CanShowAds", "Yes");
}
