#include "world/vehicleController.h"

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/services/random.h"
#include "game/GameManager.h"
#include "game/cars.h"
#include "ui/vibration_demo.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// The yaw reads exactly this heading (engine readings snap float noise to whole degrees).
bool headingIs(const engine::Transform& t, float degrees) { return t.yaw() == degrees; }

}  // namespace

void vehicleController::start() {
    if (engine::Random::range(0, 10) <= 7) {
        if (engine::Transform* dollar = transform().find("Dollar"))
            scene().destroy(dollar->gameObject());
    }
    gameManager = scene().findObjectOfType<GameManager>();
    if (gameManager) distanc = gameManager->difBtwCars;
    if (GameObject* parent = scene().find("vehicleParent"))
        transform().setParent(&parent->transform(), true);
    if (engine::Camera* c = engine::Camera::main(scene())) cam = &c->gameObject();
}

void vehicleController::update() {
    GameManager* gm = gameManager.get();
    engine::Transform& t = transform();
    if (!brakeSpeed && gm)
        t.translateWorld(t.forward() * (gm->speedOfVehicle * engine().time().deltaTime()));

    if (GameObject* camera = cam.get()) {
        float camZ = camera->transform().position().z;
        float z = t.position().z;
        if (headingIs(t, 180) && z < camZ - kBehind) {
            spawnVehicle(180, -kLaneX, z + kAhead + distanc);
            scene().destroy(gameObject());
        }
        if (headingIs(t, 0)) {
            z = t.position().z;
            if (z - camZ > kAhead) {
                spawnVehicle(0, kLaneX, z - kAhead - distanc);
                scene().destroy(gameObject());
            } else if (z < camZ - kBehind) {
                spawnVehicle(0, kLaneX, z + kAhead + distanc);
                scene().destroy(gameObject());
            }
        }
    }

    if (gm && gm->isGameOver && !gameObject().getComponent<engine::Rigidbody>())
        gameObject().addComponent<engine::Rigidbody>();
}

void vehicleController::spawnVehicle(float rot, float pos, float zPOs) {
    GameManager* gm = gameManager.get();
    if (!gm || gm->vehicleList.empty()) return;
    int i = engine::Random::range(0, static_cast<int>(gm->vehicleList.size()));
    GameObject* v = scene().instantiate(gm->vehicleList[static_cast<size_t>(i)]);
    if (!v) return;
    v->setName("vehicle");
    engine::Transform& t = v->transform();
    t.setRotation(t.rotation() * engine::Quat::euler(0, rot, 0));
    t.setPosition({pos, 0, zPOs});
}

void vehicleController::onCollisionEnter(const engine::Collision& other) {
    GameObject* o = other.gameObject;
    if (!o || (!o->compareTag("vehicle") && !o->getComponent<cars>())) return;
    brakeSpeed = true;
    if (!LoopOnc) {
        if (auto* vibro = scene().findObjectOfType<VibrationDemo>()) vibro->lightImpact();
        if (GameManager* gm = gameManager.get()) {
            Vec3 mine = transform().position(), theirs = o->transform().position();
            scene().instantiate(gm->subCrash, theirs + (mine - theirs) * 0.5f,
                                engine::Quat::identity());
        }
        LoopOnc = true;
    }
    if (!gameObject().getComponent<engine::Rigidbody>())
        gameObject().addComponent<engine::Rigidbody>();
    if (engine::Transform* dollar = transform().find("Dollar")) dollar->setParent(nullptr, true);
}
