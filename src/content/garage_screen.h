#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

/// The garage screen "storeCanvas" at `sortingOrder`: the back button, the page title, the
/// balance, the car display "objParent" (one entry per car, named by car key), the page marks,
/// the swipeable page view holding "Page1" .. "Page5" with the car slots, and under
/// "pageObjs" the buttons and notices of each page; with its storeController and scrollScript
/// wired. `homeUi` is the home screen it hides and brings back. Returned hidden.
engine::GameObject& buildGarage(engine::Scene& scene, int sortingOrder, engine::GameObject& homeUi);

}  // namespace content
