#include "app/bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/services/screen.h"
#include "game/cars.h"

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kPi = 3.14159265f;
// A car as it looks from above, with room to spare, and how far ahead the bot thinks.
constexpr float kCarHalfWidth = 1.0f, kCarHalfLength = 2.25f, kMargin = 0.6f;
constexpr float kLookAhead = 8.0f;

}  // namespace

void AutoPlayer::watchTraffic(engine::Engine& engine) {
    std::unordered_map<const GameObject*, Seen> now;
    velocity_.clear();
    GameObject* road = engine.scene().find("vehicleParent");
    if (!road) {
        traffic_.clear();
        return;
    }
    float dt = 1.0f / 60.0f;
    for (size_t i = 0; i < road->transform().childCount(); ++i) {
        GameObject& v = road->transform().child(i).gameObject();
        if (!v.compareTag("vehicle") || !v.activeInHierarchy()) continue;
        Vec3 p = v.transform().position();
        auto it = traffic_.find(&v);
        if (it != traffic_.end() && it->second.object.get() == &v)
            velocity_[&v] = (p - it->second.position) / dt;
        now[&v] = {&v, p};
    }
    traffic_ = std::move(now);
}

namespace {

// A box on the road seen from above: centre, half extents along its own axes, heading.
struct Footprint {
    float x, z, halfWidth, halfLength, yawRadians;
};

// Separating-axis test of two rotated rectangles in the road plane.
bool overlap(const Footprint& a, const Footprint& b) {
    auto axes = [](const Footprint& f) {
        float s = std::sin(f.yawRadians), c = std::cos(f.yawRadians);
        return std::array<Vec2, 2>{Vec2{s, c}, Vec2{c, -s}};  // along, across
    };
    auto radius = [&](const Footprint& f, Vec2 axis) {
        auto [along, across] = axes(f);
        return f.halfLength * std::abs(along.x * axis.x + along.y * axis.y) +
               f.halfWidth * std::abs(across.x * axis.x + across.y * axis.y);
    };
    Vec2 d{b.x - a.x, b.z - a.z};
    for (const Footprint* f : {&a, &b}) {
        for (Vec2 axis : axes(*f)) {
            float gap = std::abs(d.x * axis.x + d.y * axis.y);
            if (gap > radius(a, axis) + radius(b, axis)) return false;
        }
    }
    return true;
}

}  // namespace

bool AutoPlayer::laneClear(const engine::Transform& car, Vec3 camera) const {
    // What a player learns by watching: released cars drive off at the traffic's speed and
    // swing into the near lane, turning quicker the faster the traffic runs.
    float speed = 0;
    for (const auto& [key, v] : velocity_) speed = std::max(speed, std::abs(v.z));
    if (speed < 0.5f) speed = 5.0f;
    float turnRate = speed * 13.0f * kPi / 180.0f;  // radians per second

    Vec3 start = car.position();
    float yaw = car.yaw() * kPi / 180.0f;
    float goal = start.x < 0 ? kPi : 0.0f;  // -x side joins the lane running toward -z
    if (start.x > 0 && yaw > kPi) goal = 2 * kPi;
    Footprint me{start.x, start.z, kCarHalfWidth + kMargin, kCarHalfLength + kMargin, yaw};

    struct Other {
        Footprint box;
        float vz;
    };
    std::vector<Other> others;
    for (const auto& [key, seen] : traffic_) {
        GameObject* v = seen.object.get();
        if (!v) continue;
        auto vel = velocity_.find(key);
        if (vel == velocity_.end()) return false;  // not watched long enough to judge
        const engine::Transform& t = v->transform();
        Vec3 size{2, 1.5f, 4.5f};
        if (auto* box = v->getComponent<engine::BoxCollider>()) size = box->size;
        Vec3 p = t.position();
        others.push_back({{p.x, p.z, size.x * 0.5f, size.z * 0.5f, t.yaw() * kPi / 180.0f},
                          vel->second.z});
    }

    const float dt = 1.0f / 30.0f;
    for (float time = 0; time < kLookAhead; time += dt) {
        for (const Other& o : others) {
            Footprint at = o.box;
            at.z += o.vz * time;
            // Vehicles run out of sight and come back: forward ones behind the camera,
            // oncoming ones far ahead.
            if (o.vz > 0 && at.z - camera.z > 70) at.z -= 75;
            if (o.vz < 0 && at.z < camera.z - 5) at.z += 75;
            if (overlap(me, at)) return false;
        }
        me.x += std::sin(me.yawRadians) * speed * dt;
        me.z += std::cos(me.yawRadians) * speed * dt;
        float turn = std::clamp(goal - me.yawRadians, -turnRate * dt, turnRate * dt);
        me.yawRadians += turn;
        // Gone from the road once past the camera's view.
        if (me.z < camera.z - 5 || me.z - camera.z > 70) break;
    }
    return true;
}

std::optional<Vec2> AutoPlayer::emptySpot(engine::Engine& engine) const {
    const engine::Screen& screen = engine.screen();
    float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
    const Vec2 candidates[] = {{0.5f, 0.55f}, {0.5f, 0.7f}, {0.3f, 0.62f}, {0.7f, 0.62f},
                               {0.5f, 0.4f}};
    for (Vec2 c : candidates) {
        Vec2 px{c.x * w, (1 - c.y) * h};
        if (!engine.eventSystem().raycast(px, engine.scene(), screen.width(), screen.height()))
            return c;
    }
    return std::nullopt;
}

std::optional<Vec2> AutoPlayer::decide(engine::Engine& engine, int64_t frame) {
    engine::Scene& scene = engine.scene();
    if (engine.sceneManager().loadCount(content::kGameScene) != loads_) {
        loads_ = engine.sceneManager().loadCount(content::kGameScene);
        traffic_.clear();
        homeSince_ = -1;
        lastCamera_.reset();
    }
    watchTraffic(engine);

    engine::Camera* camera = engine::Camera::main(scene);
    if (!camera) return std::nullopt;
    Vec3 cam = camera->transform().position();
    cameraStep_ = lastCamera_ ? Vec3::distance(cam, *lastCamera_) : 1e9f;
    lastCamera_ = cam;
    if (frame - lastTap_ < 3) return std::nullopt;

    if (GameObject* home = scene.find("homeCanvas"); home && home->activeInHierarchy()) {
        if (homeSince_ < 0) homeSince_ = frame;
        if (frame - homeSince_ < kHomeDelayFrames) return std::nullopt;
        auto spot = emptySpot(engine);
        if (spot) {
            lastTap_ = frame;
            events_.push_back("frame " + std::to_string(frame) + ": pressed the home screen");
        }
        return spot;
    }
    homeSince_ = -1;

    // The camera has come to rest over a junction, a car stands at its front slot.
    if (cameraStep_ > 0.05f) return std::nullopt;
    for (cars* car : scene.findObjectsOfType<cars>()) {
        const engine::Transform& t = car->transform();
        Vec3 p = t.position();
        // Standing square in the front slot, not already turning away.
        float yaw = t.yaw();
        if (std::abs(std::abs(p.x) - 6.0f) > 0.45f || (yaw != 90 && yaw != 270)) continue;
        Vec3 junction{0, 0, p.z};
        if (Vec3::distance(junction, cam) >= 24.0f) continue;
        if (!laneClear(t, cam)) return std::nullopt;
        auto spot = emptySpot(engine);
        if (!spot) return std::nullopt;
        lastTap_ = frame;
        events_.push_back("frame " + std::to_string(frame) + ": released a car at z " +
                          std::to_string(static_cast<int>(std::lround(p.z))));
        return spot;
    }
    return std::nullopt;
}

std::vector<std::string> AutoPlayer::takeEvents() { return std::exchange(events_, {}); }
