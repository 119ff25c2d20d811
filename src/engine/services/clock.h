#pragma once
// Local date and time, as the device's clock reads it.

#include <chrono>
#include <cstdint>

namespace engine {

/// A local calendar date and time.
struct LocalDateTime {
    int year, month, day;  // month 1..12, day 1..31
    int hour, minute, second;
    int millisecond;
};

class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    /// Now, as an absolute instant.
    virtual TimePoint now() const = 0;
    /// Local time minus UTC at `at`.
    virtual std::chrono::minutes utcOffset(TimePoint at) const = 0;

    /// Now on the local calendar.
    LocalDateTime localNow() const;
    static LocalDateTime toCalendar(TimePoint utc, std::chrono::minutes offset);
};

/// The operating system's clock and time zone.
class SystemClock final : public Clock {
public:
    TimePoint now() const override { return std::chrono::system_clock::now(); }
    std::chrono::minutes utcOffset(TimePoint at) const override;
};

/// A clock that stands still until told otherwise.
class FixedClock final : public Clock {
public:
    explicit FixedClock(TimePoint at = {}, std::chrono::minutes offset = {})
        : now_(at), offset_(offset) {}
    TimePoint now() const override { return now_; }
    std::chrono::minutes utcOffset(TimePoint) const override { return offset_; }
    void set(TimePoint at) { now_ = at; }
    void advance(std::chrono::system_clock::duration d) { now_ += d; }
    void setOffset(std::chrono::minutes offset) { offset_ = offset; }

private:
    TimePoint now_;
    std::chrono::minutes offset_;
};

}  // namespace engine
