#include "engine/services/clock.h"

#include <ctime>

namespace engine {

LocalDateTime Clock::localNow() const {
    TimePoint t = now();
    return toCalendar(t, utcOffset(t));
}

LocalDateTime Clock::toCalendar(TimePoint utc, std::chrono::minutes offset) {
    using namespace std::chrono;
    auto local = utc + offset;
    auto days = floor<std::chrono::days>(local);
    year_month_day ymd{days};
    auto rest = local - days;
    auto h = duration_cast<hours>(rest);
    auto m = duration_cast<minutes>(rest - h);
    auto s = duration_cast<seconds>(rest - h - m);
    auto ms = duration_cast<milliseconds>(rest - h - m - s);
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(h.count()),
            static_cast<int>(m.count()),
            static_cast<int>(s.count()),
            static_cast<int>(ms.count())};
}

std::chrono::minutes SystemClock::utcOffset(TimePoint at) const {
    std::time_t t = std::chrono::system_clock::to_time_t(at);
    std::tm tm{};
    localtime_r(&t, &tm);
    return std::chrono::minutes(tm.tm_gmtoff / 60);
}

}  // namespace engine
