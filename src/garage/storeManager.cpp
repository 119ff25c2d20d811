#include "garage/storeManager.h"

#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "garage/scrollScript.h"
#include "garage/slot_look.h"
#include "garage/storeController.h"

void storeManager::start() {
    auto* button = gameObject().getComponent<engine::Button>();
    if (!button) button = &gameObject().addComponent<engine::Button>();
    engine::Ref<storeManager> self(this);
    button->addListener([self] {
        if (storeManager* s = self.get()) s->showCar();
    });
}

void storeManager::onEnable() {
    invoke("EnableWait", kEnableDelay);
}

void storeManager::EnableWait() {
    engine::Preferences& prefs = engine().prefs();
    prefs.setString(storeController::carKey(1), storeController::kOwned);
    const std::string& key = gameObject().name();
    if (prefs.getString(key, "") == storeController::kOwned)
        garage::ownedLook(gameObject(), prefs.getString("recentCar", "") == key);
    else
        garage::showChildren(gameObject(), false, false, true);
}

void storeManager::showCar() {
    engine::Preferences& prefs = engine().prefs();
    const std::string& key = gameObject().name();
    if (prefs.getString(key, "") != storeController::kOwned) return;
    prefs.setString("recentCar", key);
    if (scrollScript* view = scene().findObjectOfType<scrollScript>()) view->setRecentCar();
}
