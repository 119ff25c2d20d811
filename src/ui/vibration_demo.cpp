#include "ui/vibration_demo.h"

#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/services/haptics_driver.h"

void VibrationDemo::start() { nVibrate = scene().findObjectOfType<engine::HapticsDriver>(); }

void VibrationDemo::lightImpact() { play(false); }
void VibrationDemo::mediumImpact() { play(true); }

void VibrationDemo::play(bool medium) {
    if (engine().prefs().getInt("forVibration", 0) != 1) return;
    // A scene without the driver simply stays still.
    if (engine::HapticsDriver* driver = nVibrate.get())
        driver->impactOccurred(medium ? engine::Impact::Medium : engine::Impact::Light);
}
