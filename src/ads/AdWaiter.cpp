/*
 * On waking, allows adverts in the saved progress if the local date is later than a fixed day.
 */
#include "ads/AdWaiter.h"

#include "engine/engine.h"
#include "engine/services/clock.h"
#include "progress/saved_progress.h"

int AdWaiter::dateNumber(int year, int month, int day) {
    // 3 November 2020 gives 201103, one above kFirstDay.
    return (year % 100) * 10000 + month * 100 + day;
}

void AdWaiter::awake() {
    engine::LocalDateTime now = engine().clock().localNow();
    if (switchesOn(dateNumber(now.year, now.month, now.day)))
        progress::Progress(engine().prefs()).allowAds();
}
