/*
 * Keeps posted work in a queue ordered by due time and runs it on one thread. Callers push items
 * and wake that thread; the loop pops what is due and runs it with the mutex released, so work may
 * itself post more. In Frames pace the loop runs items only while advance() holds its caller
 * waiting, and the pumping flag passes the turn between the two.
 */
#include "adnet/dispatcher.h"

#include <chrono>

namespace adnet {

Dispatcher::Dispatcher(Pace pace) : pace_(pace), thread_([this] { loop(); }) {}

Dispatcher::~Dispatcher() {
    {
        // Work still queued when the loop sees stop_ is dropped, not run.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

double Dispatcher::nowLocked() const {
    if (pace_ == Pace::Frames) return frameClock_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double Dispatcher::now() const {
    std::lock_guard lock(mutex_);
    return nowLocked();
}

bool Dispatcher::dueLocked() const {
    return !items_.empty() && items_.top().due <= nowLocked();
}

void Dispatcher::post(double delay, std::function<void()> work) {
    {
        std::lock_guard lock(mutex_);
        // Equal due times run in posting order, by sequence number. At clock 2.0, post(0.3) falls
        // due at 2.3; a negative delay counts as 0.
        items_.push({nowLocked() + (delay > 0 ? delay : 0), nextSeq_++, std::move(work)});
    }
    wake_.notify_all();
}

void Dispatcher::advance(double seconds) {
    if (pace_ != Pace::Frames) return;
    std::unique_lock lock(mutex_);
    frameClock_ += seconds > 0 ? seconds : 0;
    if (!dueLocked()) return;  // most frames: nothing to hand over, no thread wake-up
    pumping_ = true;
    wake_.notify_all();
    drained_.wait(lock, [&] { return !pumping_ || stop_; });
}

void Dispatcher::loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop_) return;
        bool mayRun = pace_ == Pace::Wall || pumping_;
        // Checked again after each item, so work posted without delay by a running item still runs
        // within the same advance().
        if (mayRun && dueLocked()) {
            Item item = items_.top();
            items_.pop();
            lock.unlock();
            item.work();
            item.work = nullptr;  // captured state dies on this thread, outside the lock
            lock.lock();
            continue;
        }
        if (pumping_) {  // nothing more is due: hand the frame back
            pumping_ = false;
            drained_.notify_all();
        }
        if (pace_ == Pace::Wall && !items_.empty()) {
            auto at = start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(items_.top().due));
            wake_.wait_until(lock, at);
        } else {
            wake_.wait(lock);
        }
    }
}

}  // namespace adnet
