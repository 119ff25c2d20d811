#pragma once
// Small null-safe steps on interface objects that the money screens (level end, daily gift,
// garage) all take, and the two effects they share: the toast and the dollar burst.

#include <cstddef>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {
class Scene;
class Text;
class Transform;
}  // namespace engine

namespace screen {

engine::GameObject* childAt(engine::GameObject* o, size_t index);
engine::GameObject* parentOf(engine::GameObject* o);
engine::GameObject* objectOf(const engine::Ref<engine::Text>& t);
bool shown(const engine::Ref<engine::GameObject>& o);
void setActive(engine::GameObject* o, bool active);
void setText(engine::GameObject* o, const std::string& s);
void setText(const engine::Ref<engine::Text>& t, const std::string& s);
void setAnimator(engine::GameObject* o, bool on);

/// A dimmed control's colour: white at half alpha. A bright one is opaque white.
inline constexpr engine::Color kDimmed{1, 1, 1, 0.5f};
inline constexpr engine::Color kBright{1, 1, 1, 1};

/// A control acts only while its image is fully opaque.
bool usable(engine::GameObject* control);
/// A control's image and the text of its first child, to colour `c` (dimmed or bright).
void tint(engine::GameObject* control, engine::Color c);

/// How long a toast and a dollar burst stay.
constexpr float kToastSeconds = 2.5f;
constexpr float kBurstSeconds = 4.0f;

/// A toast ("AlertText") under `parent`, anchored at `at`, saying `text`; nullptr when the
/// template is missing.
engine::GameObject* showToast(engine::Scene& scene, engine::Transform* parent, engine::Vec2 at,
                              const std::string& text);
/// The dollar burst ("dollarrBurst") under `parent`, at the world origin, scale 130.
void burstDollars(engine::Scene& scene, engine::Transform* parent);

}  // namespace screen
