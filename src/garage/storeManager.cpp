#include "garage/storeManager.h"

#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "garage/scrollScript.h"
#include "garage/slot_look.h"
#include "progress/saved_progress.h"

void storeManager::start() {
    auto* button = gameObject().getComponent<engine::Button>();
    if (!button) button = &gameObject().addComponent<engine::Button>();
    engine::Ref<storeManager> self(this);
    button->addListener([self] {
        if (storeManager* s = self.get()) s->showCar();
    });
}

void storeManager::onEnable() {
    invoke<&storeManager::EnableWait>(kEnableDelay);
}

void storeManager::EnableWait() {
    progress::Progress saved(engine().prefs());
    saved.grantCar(1);
    const std::string& key = gameObject().name();
    if (saved.ownsCar(key))
        garage::ownedLook(gameObject(), saved.recentCar() == key);
    else
        garage::showChildren(gameObject(), false, false, true);
}

void storeManager::showCar() {
    progress::Progress saved(engine().prefs());
    const std::string& key = gameObject().name();
    if (!saved.ownsCar(key)) return;
    saved.setRecentCar(key);
    if (scrollScript* view = scene().findObjectOfType<scrollScript>()) view->setRecentCar();
}
