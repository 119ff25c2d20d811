#include "engine/ui/button.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace engine {

Graphic* Button::targetGraphic() const {
    if (targetSet_) return target_.get();
    return gameObject().getComponent<Image>();
}

void Button::setTargetGraphic(Graphic* graphic) {
    target_ = graphic;
    targetSet_ = graphic != nullptr;
}

void Button::addListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::removeAllListeners() {
    listeners_.clear();
}

void Button::click() {
    if (!interactable || !isActiveAndEnabled()) return;
    std::vector<std::function<void()>> listeners = listeners_;
    Ref<Button> self(this);
    for (auto& listener : listeners) {
        listener();
        if (!self) return;
    }
}

}  // namespace engine
