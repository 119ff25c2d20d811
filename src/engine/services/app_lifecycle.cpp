#include "engine/services/app_lifecycle.h"

#include <algorithm>

namespace engine {

int AppLifecycle::subscribe(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void AppLifecycle::unsubscribe(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void AppLifecycle::raise(AppState state) {
    if (state == state_) return;
    state_ = state;
    // A listener may subscribe or unsubscribe while being told.
    std::vector<Entry> now = listeners_;
    for (const Entry& e : now)
        if (e.listener) e.listener(state);
}

}  // namespace engine
