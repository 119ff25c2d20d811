#pragma once
// The looks of a car slot: its own image and three children by position (0 the selection or
// roulette mark, 1 the car, 2 the lock cover).

#include <cstddef>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"

namespace garage {

inline void showChildren(engine::GameObject& slot, bool mark, bool car, bool cover) {
    const bool shown[] = {mark, car, cover};
    engine::Transform& t = slot.transform();
    for (size_t i = 0; i < 3 && i < t.childCount(); ++i)
        t.child(i).gameObject().setActive(shown[i]);
}

inline void setImageEnabled(engine::GameObject& slot, bool enabled) {
    if (auto* image = slot.getComponent<engine::Image>()) image->setEnabled(enabled);
}

/// Owned or selected (image off, mark on) by `selected`; the car shown, no cover.
inline void ownedLook(engine::GameObject& slot, bool selected) {
    setImageEnabled(slot, !selected);
    showChildren(slot, selected, true, false);
}

inline void lockedLook(engine::GameObject& slot) {
    setImageEnabled(slot, true);
    showChildren(slot, false, false, true);
}

}  // namespace garage
