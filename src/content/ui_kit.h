#pragma once
// Small builders for interface elements laid out on the 1080×1920 reference canvas.

#include <string>

#include "engine/math/color.h"
#include "engine/math/vec.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Scene;
class Transform;
}  // namespace engine

namespace content {

/// Where an element sits in its parent: anchors (0..1), offset from them, size, pivot.
struct Layout {
    engine::Vec2 anchorMin{0.5f, 0.5f};
    engine::Vec2 anchorMax{0.5f, 0.5f};
    engine::Vec2 position{};
    engine::Vec2 size{100, 100};
    engine::Vec2 pivot{0.5f, 0.5f};
};

/// Anchored at one point of the parent (0,0 bottom-left .. 1,1 top-right).
Layout at(engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);
/// Filling the parent, less `inset` on every side.
Layout fill(float inset = 0);

engine::GameObject& makeCanvas(engine::Scene& s, std::string name, int sortingOrder);
engine::GameObject& makeNode(engine::Scene& s, std::string name, engine::Transform& parent,
                             const Layout& layout);
engine::Image& makeImage(engine::Scene& s, std::string name, engine::Transform& parent,
                         const Layout& layout, engine::Sprite sprite,
                         engine::Color color = engine::Color::white());
engine::Text& makeText(engine::Scene& s, std::string name, engine::Transform& parent,
                       const Layout& layout, std::string text, float fontSize,
                       engine::Color color = engine::Color::white(),
                       engine::TextAlign align = engine::TextAlign::Center);
/// An image with a button and a centred caption.
engine::Button& makeButton(engine::Scene& s, std::string name, engine::Transform& parent,
                           const Layout& layout, engine::Sprite sprite, engine::Color color,
                           std::string caption, float fontSize = 64);

}  // namespace content
