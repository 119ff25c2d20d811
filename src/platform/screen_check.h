#pragma once
// Checks of a frame's interface as a player sees it: every shown element on the screen, and
// which of them a tap on its middle would press.

#include <string>
#include <vector>

#include "engine/ui/rect.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace platform {

/// A shown interface element: an enabled graphic with some colour, its object active.
struct ShownElement {
    const engine::GameObject* object = nullptr;
    /// Its path from the scene root, for messages ("failPop/claim/Text").
    std::string path;
    /// Where it is on the engine's screen, in pixels from the bottom-left corner.
    engine::Rect rect;
};

/// Every shown element of every canvas, in draw order.
std::vector<ShownElement> shownElements(engine::Engine& engine);

/// The shown elements that are cut by the edge of the engine's screen (partly off it), a
/// pixel of slack allowed. An element wholly off the screen (a page scrolled away) is hidden,
/// not cut, unless `wholly` says it counts too.
std::vector<ShownElement> elementsOffScreen(engine::Engine& engine, bool wholly = false);

struct Snapshot;

/// What is wrong with a frame as drawn, one line each (empty: nothing): blank (next to no
/// colours in the frame), pictures drawn as plain rectangles, elements cut by the window's edge.
std::vector<std::string> frameProblems(engine::Engine& engine, const Snapshot& shot);

}  // namespace platform
