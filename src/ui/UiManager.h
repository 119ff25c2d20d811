#pragma once
// UiManager: the screens around play (home, settings, the way into the garage) and the start
// gate: the first press on the home screen that lands on no button, with no other screen
// open, hides the home screen, shows the level interface and raises gameIsStarted.

#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/sprite.h"
#include "progress/saved_progress.h"
#include "ui/links.h"

class SoundManager;
class VibrationDemo;

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class UiManager : public engine::Behaviour {
public:
    /// Sound cues; found by type at start.
    engine::Ref<SoundManager> sManager;
    /// Haptic cues; found by type at start.
    engine::Ref<VibrationDemo> vibro;
    /// The start gate is open; set one second after start.
    bool canStart = false;
    engine::Ref<engine::GameObject> homeCanvas;
    engine::Ref<engine::GameObject> settingCanvas;
    /// The garage screen.
    engine::Ref<engine::GameObject> storeCanvas;
    /// The level interface shown during play.
    engine::Ref<engine::GameObject> levelUi;
    /// Play has begun in this scene; junctions take taps only while it is true.
    bool gameIsStarted = false;
    /// How many more profile visits pay, on the settings screen.
    engine::Ref<engine::Text> txtInstTxt;
    engine::Ref<engine::Button> vibroBtn;
    engine::Ref<engine::Button> musicBtn;
    engine::Ref<engine::Button> soundBtn;
    /// Picture of a switch that is on.
    engine::Sprite onBtnSprite;
    /// Picture of a switch that is off.
    engine::Sprite offBtnSprite;
    /// The profile link button; the alpha of its image says whether it still pays.
    engine::Ref<engine::GameObject> InstaBtn;
    /// The game's store listing, opened by the rate button.
    std::string AppUrl{links::kStoreListing};

    void start() override;
    void update() override;

    // Bound to the screens' buttons.
    void onGarageSelect();
    void onSettingSelect();
    void closeSetting();
    void onVibro();
    void onMusic();
    void onSound();
    void instaUrl();
    void privacyUrl();
    void rateUrl();

    /// Shows each switch's on or off picture from its stored value.
    void checkAllBtns();
    /// Opens the start gate; scheduled one second after start.
    void starttWait();
    /// Begins play; scheduled just after the qualifying press.
    void startWait();

    static constexpr engine::Methods<UiManager> kMethods{
        engine::op<&UiManager::starttWait>("starttWait"),
        engine::op<&UiManager::startWait>("startWait"),
    };
    const engine::MethodTable* methods() const override { return &kMethods; }

    /// Paid visits to the maker's profile over the life of the installation.
    static constexpr int kMaxProfileVisits = progress::kMaxProfileVisits;
    /// Dollars paid for each profile visit.
    static constexpr int kProfileVisitReward = 50;

private:
    void writeVisitText();
    void openUrl(std::string_view url);
};
