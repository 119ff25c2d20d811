#pragma once
// Button: runs its listeners when tapped (see EventSystem) or when click() is called.

#include <functional>
#include <vector>

#include "engine/scene/behaviour.h"

namespace engine {

class Graphic;

class Button final : public Behaviour {
public:
    /// A button that is not interactable ignores taps and clicks.
    bool interactable = true;

    /// The graphic the pointer must hit: the one set, else the Image on this object.
    Graphic* targetGraphic() const;
    /// nullptr goes back to the Image on this object.
    void setTargetGraphic(Graphic* graphic);

    void addListener(std::function<void()> listener);
    void removeAllListeners();
    /// Runs the listeners in the order they were added, if interactable, enabled and shown.
    /// A listener may destroy the button or add and remove listeners; the click carries on
    /// with the listeners it started with, unless the button has gone.
    void click();

private:
    Ref<Graphic> target_;
    bool targetSet_ = false;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
