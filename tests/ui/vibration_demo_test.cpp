// The haptic cues: gated by "forVibration", played through the scene's driver, quiet without one.

#include "ui/vibration_demo.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/game_object.h"
#include "engine/services/haptics.h"
#include "engine/services/haptics_driver.h"

namespace {

using engine::Impact;

// A scene holding the cues and, unless told otherwise, the driver.
struct HapticsScene {
    engine::RecordingHaptics haptics;
    engine::Engine engine{engine::Services{.haptics = &haptics}};
    VibrationDemo& cues =
        engine.scene().createObject("VibrationDemo").addComponent<VibrationDemo>();

    explicit HapticsScene(bool withDriver = true, std::optional<int> forVibration = 1) {
        if (withDriver)
            engine.scene().createObject("HapticsDriver").addComponent<engine::HapticsDriver>();
        if (forVibration) engine.prefs().setInt("forVibration", *forVibration);
        engine.tick(1.0f / 60.0f);  // start: the cues find the driver
    }
};

TEST(VibrationDemo, CuesPlayOnlyWhileVibrationIsExactlyOne) {
    struct Case {
        std::optional<int> forVibration;  // nullopt: never written
        bool plays;
    } cases[] = {{std::nullopt, false}, {0, false}, {2, false}, {-1, false}, {1, true}};
    for (const Case& c : cases) {
        HapticsScene s(true, c.forVibration);
        s.cues.lightImpact();
        s.cues.mediumImpact();
        const std::vector<Impact> expected =
            c.plays ? std::vector{Impact::Light, Impact::Medium} : std::vector<Impact>{};
        EXPECT_EQ(s.haptics.impacts(), expected)
            << "forVibration " << (c.forVibration ? std::to_string(*c.forVibration) : "unset");
    }
}

TEST(VibrationDemo, EveryCueReachesTheDriverWithNoRateLimit) {
    HapticsScene s;
    for (int i = 0; i < 5; ++i) s.cues.lightImpact();
    s.cues.mediumImpact();
    EXPECT_EQ(s.haptics.impacts(), (std::vector{Impact::Light, Impact::Light, Impact::Light,
                                                Impact::Light, Impact::Light, Impact::Medium}));
}

TEST(VibrationDemo, WithoutADriverTheCuesDoNothing) {
    HapticsScene none(false);
    ASSERT_FALSE(none.cues.nVibrate);
    none.cues.lightImpact();
    none.cues.mediumImpact();
    EXPECT_TRUE(none.haptics.impacts().empty());

    // A driver removed after start is not called through a dangling reference.
    HapticsScene gone;
    ASSERT_TRUE(gone.cues.nVibrate);
    gone.engine.scene().destroy(gone.cues.nVibrate->gameObject());
    gone.engine.tick(1.0f / 60.0f);
    gone.cues.lightImpact();
    gone.cues.mediumImpact();
    EXPECT_TRUE(gone.haptics.impacts().empty());
}

}  // namespace
