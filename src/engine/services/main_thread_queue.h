#pragma once
// MainThreadQueue: work handed in from any thread, run on the main thread at the start of the
// next frame, in the order it was posted. Outside packages that call back on threads of their
// own (an ad network, say) post here so the game is only ever touched from the main thread.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    /// Thread-safe. Work posted while the queue runs waits for the next run.
    void post(std::function<void()> work);
    /// Runs everything posted so far; the engine calls it on the main thread each frame.
    void run();
    /// Items waiting to run.
    size_t pending() const;
    /// Whether the calling thread is the one that created the queue (the engine's).
    bool onMainThread() const { return std::this_thread::get_id() == owner_; }

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> items_;
    std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace engine
