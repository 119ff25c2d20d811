// The game's effects as the templates build them: each plays when it appears, and every
// particle is gone before the game removes the effect, so nothing vanishes in mid-air.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content.h"
#include "content/effects.h"
#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "game/cars.h"
#include "game/screen_objects.h"
#include "world/particleColorChanger.h"

namespace {

using engine::GameObject;
using engine::ParticleSystem;

constexpr float kFrame = 1.0f / 60.0f;

std::vector<ParticleSystem*> systemsOf(GameObject& root) {
    std::vector<ParticleSystem*> out;
    root.getComponentsInChildren(out, true);
    return out;
}

size_t live(const std::vector<ParticleSystem*>& systems) {
    size_t n = 0;
    for (const ParticleSystem* ps : systems) n += ps->particleCount();
    return n;
}

TEST(EffectTemplates, EveryParticleDiesBeforeItsEffectIsRemoved) {
    struct Case {
        const char* what;
        const char* path;  // template, or empty for a collected pickup's sparkle
        float removedAfter;
        bool onCanvas;
    } cases[] = {
        {"crash", content::kCrashEffect, 1.5f, false},  // removed by the car that made it
        {"knock", content::kSubCrashEffect, 1.5f, false},
        {"pickup sparkle", "", cars::kEffectLife, false},
        {"dollar burst", "dollarrBurst", screen::kBurstSeconds, true},
    };
    for (const Case& c : cases) {
        engine::Engine e;
        content::registerAll(e);
        GameObject& canvas = e.scene().createObject("canvas");
        canvas.addComponent<engine::Canvas>();
        GameObject* fx = nullptr;
        if (*c.path) {
            fx = e.scene().instantiate(c.path, c.onCanvas ? &canvas.transform() : nullptr);
        } else {
            // The hidden sparkle under a vehicle's money, shown as the pickup is taken.
            GameObject* vehicle = e.scene().instantiate("vehicles/sedan");
            ASSERT_NE(vehicle, nullptr);
            fx = &vehicle->transform().find("Dollar")->child(1).gameObject();
            for (ParticleSystem* ps : systemsOf(*fx)) EXPECT_FALSE(ps->isPlaying()) << "hidden";
            fx->setActive(true);
            fx->transform().setParent(nullptr, true);  // as the car taking it does
            e.scene().destroy(*vehicle);
        }
        ASSERT_NE(fx, nullptr) << c.what;
        std::vector<ParticleSystem*> systems = systemsOf(*fx);
        ASSERT_FALSE(systems.empty()) << c.what;
        for (ParticleSystem* ps : systems)
            EXPECT_EQ(ps->onInterface(), c.onCanvas) << c.what << " " << ps->gameObject().name();
        size_t most = 0;
        const int frames = static_cast<int>(c.removedAfter * 60) - 1;
        for (int i = 0; i < frames; ++i) {
            e.tick(kFrame);
            most = std::max(most, live(systems));
        }
        EXPECT_GT(most, 20u) << c.what << " shows";
        EXPECT_EQ(live(systems), 0u) << c.what << ": still showing when it is removed";
    }
}

TEST(EffectTemplates, TheCrashSparksShowTheGradientTheColourHolderSets) {
    engine::Engine e;
    content::registerAll(e);
    GameObject* fx = e.scene().instantiate(content::kCrashEffect);
    ASSERT_NE(fx, nullptr);
    auto* holder = fx->getComponent<particleColorChanger>();
    ASSERT_NE(holder, nullptr);
    ASSERT_FALSE(holder->colorChangeList.empty());
    ParticleSystem* sparks = holder->colorChangeList[0].colored_ParticleSystem[0].get();
    ASSERT_NE(sparks, nullptr);
    // A game-side change to the held gradient shows in the live sparks on the next frame.
    const engine::Color blue{0.1f, 0.3f, 1, 1};
    holder->colorChangeList[0].customer_Gradient = {{{0, blue}, {1, blue}}};
    e.tick(kFrame);
    e.tick(kFrame);
    ASSERT_GT(sparks->particleCount(), 0u);
    for (const auto& p : sparks->particles()) {
        engine::Color c = sparks->colorOf(p);
        EXPECT_NEAR(c.b, blue.b * p.startColor.b, 1e-5f);
        EXPECT_NEAR(c.r, blue.r * p.startColor.r, 1e-5f);
    }
}

}  // namespace
