#include "platform/pointer_input.h"

#include "engine/input/input.h"

namespace platform {

void PointerInput::feed(const PointerEvent& e, engine::Input& input, int width, int height) {
    if (e.synthetic) return;
    using Kind = PointerEvent::Kind;
    // The engine counts from the bottom-left corner, y up; Space presses the centre.
    engine::Vec2 at = e.source == PointerEvent::Source::Key
                          ? engine::Vec2{width * 0.5f, height * 0.5f}
                          : engine::Vec2{e.at.x, static_cast<float>(height) - e.at.y};
    const bool owns = owner_ && owner_->source == e.source && owner_->id == e.id;
    switch (e.kind) {
        case Kind::Down:
            if (owner_) return;
            owner_ = Owner{e.source, e.id};
            input.pressAt(at);
            return;
        case Kind::Up:
            if (!owns) return;
            owner_.reset();
            input.releaseAt(at);
            return;
        case Kind::Move:
            // The hover of a mouse moves the pointer too; other fingers do not.
            if (owns || (!owner_ && e.source == PointerEvent::Source::Mouse)) input.moveTo(at);
            return;
    }
}

void PointerInput::cancel(engine::Input& input) {
    if (!owner_) return;
    owner_.reset();
    input.releaseAt(input.pointerPosition());
}

}  // namespace platform
