#pragma once
// AppLifecycle: the application going to the background and coming back. The platform raises
// the changes on the main thread; listeners (an ad network's app-open advert, say) hear them.

#include <functional>
#include <vector>

namespace engine {

enum class AppState { Foreground, Background };

class AppLifecycle {
public:
    using Listener = std::function<void(AppState)>;

    /// Returns an id for unsubscribe().
    int subscribe(Listener listener);
    void unsubscribe(int id);

    AppState state() const { return state_; }
    /// Tells every listener, once per actual change; raising the current state does nothing.
    void raise(AppState state);

private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    AppState state_ = AppState::Foreground;
};

}  // namespace engine
