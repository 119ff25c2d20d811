// Road vehicles and the player's cars.

#include "content/traffic.h"

#include <string>

#include "content/shapes.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/cars.h"
#include "world/vehicleController.h"

namespace content {

using namespace engine;

namespace {

BoxCollider& standingBox(GameObject& o, Vec3 size) {
    auto& box = o.addComponent<BoxCollider>();
    box.size = size;
    box.center = {0, size.y * 0.5f, 0};
    return box;
}

// Faces +z unrotated; carries the money pickup behind it: the trigger, then the hidden
// sparkle at child 1.
GameObject& buildVehicle(Scene& s, const shapes::VehicleShape& shape) {
    GameObject& root = s.createObject(shape.name);
    root.setTag("vehicle");
    standingBox(root, shape.size);
    root.addComponent<vehicleController>();

    GameObject& dollar = s.createObject("Dollar", &root.transform());
    dollar.transform().setLocalPosition(
        {0, 0, -(shape.size.z * 0.5f + shapes::kPickupGap + shapes::kPickupSize.z * 0.5f)});
    GameObject& trigger = s.createObject("coin", &dollar.transform());
    trigger.setTag("dollar");
    BoxCollider& volume = standingBox(trigger, shapes::kPickupSize);
    volume.isTrigger = true;
    GameObject& sparkle = s.createObject("collectEffect", &dollar.transform());
    sparkle.transform().setLocalPosition({0, 1, 0});
    sparkle.setActive(false);
    return root;
}

GameObject& buildPlayerCar(Scene& s, int number) {
    GameObject& root = s.createObject("car" + std::to_string(number));
    // Models face −x: on the +x side of the road they already face it.
    root.transform().setLocalRotation(Quat::euler(0, 270, 0));
    standingBox(root, shapes::kCarSize);
    root.addComponent<cars>();
    return root;
}

}  // namespace

std::vector<Template> vehicleTemplates() {
    std::vector<Template> out;
    for (const auto& v : shapes::kVehicles) out.push_back({std::string("vehicles/") + v.name});
    return out;
}

void registerTraffic(Engine& engine) {
    for (const auto& v : shapes::kVehicles) {
        const shapes::VehicleShape* shape = &v;
        engine.resources().add(std::string("vehicles/") + v.name,
                               [shape](Scene& s) -> GameObject& { return buildVehicle(s, *shape); });
    }
    for (int n = 1; n <= kPlayerCarCount; ++n)
        engine.resources().add("cars/" + std::to_string(n),
                               [n](Scene& s) -> GameObject& { return buildPlayerCar(s, n); });
}

void buildFirstVehicles(Scene& s) {
    GameObject* parent = s.find("vehicleParent");
    Transform* p = parent ? &parent->transform() : nullptr;
    std::vector<Template> kinds = vehicleTemplates();
    // Four each way, spread over the window the traffic recycles in.
    for (int i = 0; i < 4; ++i) {
        const Template& forward = kinds[static_cast<size_t>(i) % kinds.size()];
        const Template& oncoming = kinds[static_cast<size_t>(i + 2) % kinds.size()];
        if (GameObject* v = s.instantiate(forward, p)) {
            v->setName("vehicle");
            v->transform().setPosition({vehicleController::kLaneX, 0, -2.0f + 18.0f * i});
        }
        if (GameObject* v = s.instantiate(oncoming, p)) {
            v->setName("vehicle");
            v->transform().setRotation(Quat::euler(0, 180, 0));
            v->transform().setPosition({-vehicleController::kLaneX, 0, 12.0f + 18.0f * i});
        }
    }
}

}  // namespace content
