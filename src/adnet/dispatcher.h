#pragma once
// Dispatcher: the network's own thread and its timed queue. Everything the network tells its
// caller (completions, advert events) runs here, never on the caller's thread.
//
// Two paces. Wall: work runs when its moment comes on the steady clock, fully on its own.
// Frames: the clock moves only by advance(), which lets the thread run everything that has
// come due and waits for it, so a headless run delivers each callback in the same frame
// every time.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace adnet {

enum class Pace { Frames, Wall };

class Dispatcher {
public:
    explicit Dispatcher(Pace pace);
    ~Dispatcher();
    Dispatcher(const Dispatcher&) = delete;
    Dispatcher& operator=(const Dispatcher&) = delete;

    /// Runs `work` on the network thread `delay` seconds from now (0: as soon as it may).
    void post(double delay, std::function<void()> work);
    /// Seconds on the network's clock.
    double now() const;
    /// Frames pace: moves the clock on and returns once everything due has run. Wall: nothing.
    void advance(double seconds);
    bool onThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    Pace pace() const { return pace_; }

private:
    struct Item {
        double due;
        uint64_t seq;
        std::function<void()> work;
    };
    struct Later {
        bool operator()(const Item& a, const Item& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void loop();
    double nowLocked() const;
    bool dueLocked() const;

    const Pace pace_;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::priority_queue<Item, std::vector<Item>, Later> items_;
    uint64_t nextSeq_ = 0;
    double frameClock_ = 0;  // Frames pace only
    bool pumping_ = false;   // Frames pace: advance() waits while set
    bool stop_ = false;
    std::thread thread_;  // last: starts once everything above is ready
};

}  // namespace adnet
