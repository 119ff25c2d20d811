#include "game/GameManager.h"

#include <string>

#include "engine/engine.h"
#include "engine/prefs/preferences.h"
#include "engine/services/network.h"
#include "engine/services/random.h"
#include "engine/services/screen.h"
#include "engine/ui/animator.h"
#include "game/AbriviateNumber.h"
#include "game/infoGetter.h"
#include "ui/sound_manager.h"
#include "ui/vibration_demo.h"

using engine::GameObject;

namespace {

void setText(GameObject* o, const std::string& s) {
    if (!o) return;
    if (auto* t = o->getComponent<engine::Text>()) t->setText(s);
}

void disableAnimator(GameObject* o) {
    if (!o) return;
    if (auto* a = o->getComponent<engine::Animator>()) a->setEnabled(false);
}

void setActive(GameObject* o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void GameManager::awake() {
    engine().time().setTargetFrameRate(60);
    engine().screen().setNeverSleep(true);
    cityParent = scene().find("cityParent");
    spawnNativeCity();
}

void GameManager::spawnNativeCity() {
    engine::Transform* parent = cityParent ? &cityParent->transform() : nullptr;
    const engine::Vec3 places[2] = {{0, 0, 0}, {0, 0, 100}};
    for (engine::Vec3 at : places) {
        int n = engine::Random::range(1, 11);
        GameObject* block = scene().instantiate("cityNew/" + std::to_string(n), parent);
        if (block) block->transform().setPosition(at);
    }
}

void GameManager::start() {
    sManager = scene().findObjectOfType<SoundManager>();
    vibro = scene().findObjectOfType<VibrationDemo>();
    engine::Preferences& prefs = engine().prefs();
    if (prefs.getInt("level", 0) == 0) prefs.setInt("level", 1);
    setActive(handObj.get(), prefs.getString("hndObj", "").empty());

    if (auto* table = scene().findObjectOfType<infoGetter>()) table->managerLevel();

    int32_t level = prefs.getInt("level", 0);
    if (crntLvlTxt) crntLvlTxt->setText(std::to_string(level));
    if (nxtLvlTxt) nxtLvlTxt->setText(std::to_string(level + 1));

    totalCars = static_cast<float>(junctionCount * carsOfJunction);

    std::string money = AbriviateNumber::GetAbreviation(prefs.getInt("money", 0));
    setText(mainMoneyTxt.get(), money);
    setText(CMainMoney.get(), money);
    setText(LMainMoney.get(), money);

    // The payout switches these on while it counts.
    disableAnimator(CMainMoney.get());
    disableAnimator(LMainMoney.get());
    disableAnimator(CGotReward ? &CGotReward->gameObject() : nullptr);
    disableAnimator(LGotReward ? &LGotReward->gameObject() : nullptr);

    setActive(bannerSpace.get(), engine().network().reachable());

    bool hints = level <= 3;
    setActive(clearHand.get(), hints);
    setActive(failHand.get(), hints);
}

void GameManager::update() {
    if (lvlFill) {
        float target = carCountInverse * 100.0f / totalCars / 100.0f;
        float fill = lvlFill->fillAmount();
        float next = fill;
        if (std::abs(target - fill) <= kFillStep) next = target;
        else next = fill + (target > fill ? kFillStep : -kFillStep);
        lvlFill->setFillAmount(next);
    }
    if (isGameOver && !loopOnce) {
        invoke("levelFail", kFailDelay);
        loopOnce = true;
    }
}

void GameManager::levelFail() {
    // The fail popup, its percentage and its rewards come with the level outcome.
}

void GameManager::levelClear() {
    // The clear popup and the level advance come with the level outcome.
}

void GameManager::spawnEmoji(bool, engine::GameObject*) {
    // Faces over the cars come with the level outcome.
}
