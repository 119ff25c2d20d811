#include "garage/scrollScript.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include "engine/engine.h"
#include "engine/render/sprite_art.h"
#include "engine/scene/scene.h"
#include "engine/services/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "progress/saturating.h"
#include "progress/saved_progress.h"
#include "ui/sound_manager.h"

using engine::GameObject;
using engine::Vec2;

namespace {

const char* const kTitles[] = {"BUY  FROM  MONEY", "BUY  FROM  MONEY", "DAILY  REWARD  GIFT",
                               "WATCH  AD  TO  UNLOCK", "LEVEL  REWARDS"};

float squaredDistance(Vec2 a, Vec2 b) {
    Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

void setActive(const engine::Ref<GameObject>& o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void scrollScript::onEnable() {
    sManager = scene().findObjectOfType<SoundManager>();
    setActive(citiParent, false);
    setActive(homeUi, false);
    startingPage = progress::Progress(engine().prefs()).garagePage();
    scrollRectComponent = gameObject().getComponent<engine::ScrollRect>();
    scrollRectRect = gameObject().getComponent<engine::RectTransform>();
    container = scrollRectComponent ? scrollRectComponent->content : nullptr;
    pageCount = container ? static_cast<int32_t>(container->transform().childCount()) : 0;
    lerp = false;
    SetPagePositions();
    SetPage(startingPage);
    InitPageSelection();
    // The page SetPage actually shows, so a saved page out of range still gets its marks.
    SetPageSelection(clampPage(startingPage));
    setRecentCar();
}

int32_t scrollScript::clampPage(int32_t i) const {
    return std::clamp(i, 0, std::max(pageCount - 1, 0));
}

void scrollScript::SetPagePositions() {
    pagePositions.clear();
    if (!container || !scrollRectRect) return;
    int32_t w = static_cast<int32_t>(scrollRectRect->rect().width);
    int32_t h = w / 2, q = w / 4;
    int32_t c = h * pageCount;
    fastSwipeMaxLimit_ = q;
    container->setSizeDelta({static_cast<float>(c), 0});
    container->setAnchoredPosition({static_cast<float>(c / 2), 0});
    for (int32_t k = 0; k < pageCount; ++k) {
        int32_t x = q - c / 2 + k * h;
        engine::Transform& page = container->transform().child(static_cast<size_t>(k));
        if (auto* rt = page.gameObject().getComponent<engine::RectTransform>())
            rt->setAnchoredPosition({static_cast<float>(x), 0});
        pagePositions.push_back({static_cast<float>(-x), 0});
    }
}

void scrollScript::SetPage(int32_t aPageIndex) {
    if (pagePositions.empty()) return;
    int32_t i = clampPage(aPageIndex);
    container->setAnchoredPosition(pagePositions[static_cast<size_t>(i)]);
    progress::Progress(engine().prefs()).setGaragePage(i);
}

void scrollScript::LerpToPage(int32_t aPageIndex) {
    if (pagePositions.empty()) return;
    int32_t i = clampPage(aPageIndex);
    lerpTo = pagePositions[static_cast<size_t>(i)];
    lerp = true;
    progress::Progress(engine().prefs()).setGaragePage(i);
}

void scrollScript::NextScreen() {
    LerpToPage(progress::addSat(progress::Progress(engine().prefs()).garagePage(), 1));
}

void scrollScript::PreviousScreen() {
    LerpToPage(progress::subSat(progress::Progress(engine().prefs()).garagePage(), 1));
}

int32_t scrollScript::GetNearestPage() {
    int32_t nearest = progress::Progress(engine().prefs()).garagePage();
    if (!container) return nearest;
    Vec2 at = container->anchoredPosition();
    float best = FLT_MAX;
    for (size_t k = 0; k < pagePositions.size(); ++k) {
        float d = squaredDistance(at, pagePositions[k]);
        if (d < best) {
            best = d;
            nearest = static_cast<int32_t>(k);
        }
    }
    return nearest;
}

void scrollScript::update() {
    if (!lerp || !container) return;
    float t =
        std::clamp(std::min(decelerationRate * engine().time().deltaTime(), 1.0f), 0.0f, 1.0f);
    Vec2 old = container->anchoredPosition();
    Vec2 now = old + (lerpTo - old) * t;
    container->setAnchoredPosition(now);
    if (squaredDistance(now, lerpTo) < 0.25f) {
        container->setAnchoredPosition(lerpTo);
        lerp = false;
        if (scrollRectComponent) scrollRectComponent->velocity = {};
    }
    if (showPageSelection) SetPageSelection(GetNearestPage());
}

void scrollScript::onBeginDrag() {
    lerp = false;
    dragging = false;
}

void scrollScript::onDrag() {
    if (!dragging) {
        dragging = true;
        timeStamp = static_cast<float>(engine().time().unscaledTime());
        if (container) startPosition = container->anchoredPosition();
    } else if (showPageSelection) {
        SetPageSelection(GetNearestPage());
    }
}

void scrollScript::onEndDrag() {
    float elapsed = static_cast<float>(engine().time().unscaledTime()) - timeStamp;
    if (elapsed < fastSwipeThresholdTime) {
        float x = container ? container->anchoredPosition().x : 0;
        if (startPosition.x - x > 0)
            NextScreen();
        else
            PreviousScreen();
    } else {
        LerpToPage(GetNearestPage());
    }
    dragging = false;
}

void scrollScript::InitPageSelection() {
    showPageSelection = false;
    if (unselectedPage.empty() || selectedPage.empty()) return;
    if (!pageSelectionIcons ||
        static_cast<int32_t>(pageSelectionIcons->transform().childCount()) != pageCount) {
        engine().log().warning(
            "Different count of pages and selection icons - will not show page selection");
        return;
    }
    showPageSelection = true;
    engine::Transform& icons = pageSelectionIcons->transform();
    for (size_t k = 0; k < icons.childCount(); ++k)
        if (!icons.child(k).gameObject().getComponent<engine::Image>())
            engine().log().warning("Page selection icon at position " + std::to_string(k) +
                                   " is missing Image component");
}

void scrollScript::SetPageSelection(int32_t aPageIndex) {
    if (pageSelectionIcons) {
        engine::Transform& icons = pageSelectionIcons->transform();
        for (size_t k = 0; k < icons.childCount(); ++k) {
            GameObject& icon = icons.child(k).gameObject();
            auto* image = icon.getComponent<engine::Image>();
            if (!image) continue;
            image->setSprite(static_cast<int32_t>(k) == aPageIndex ? selectedPage : unselectedPage);
            // Native size: the picture's own pixels, in reference units.
            if (const engine::SpritePixels* px = engine().spriteArt().find(image->sprite().name))
                if (auto* rt = icon.getComponent<engine::RectTransform>())
                    rt->setSizeDelta(
                        {static_cast<float>(px->width), static_cast<float>(px->height)});
        }
    }
    if (lableText && aPageIndex >= 0 && aPageIndex < 5) lableText->setText(kTitles[aPageIndex]);
    checkForPgObjs(aPageIndex);
}

void scrollScript::checkForPgObjs(int32_t pgCount) {
    if (!pageObjs) return;
    engine::Transform& objs = pageObjs->transform();
    for (size_t k = 0; k < objs.childCount(); ++k)
        objs.child(k).gameObject().setActive(static_cast<int32_t>(k) == pgCount);
}

void scrollScript::setRecentCar() {
    if (!carDisplayParent) return;
    std::string recent = progress::Progress(engine().prefs()).recentCar();
    engine::Transform& display = carDisplayParent->transform();
    for (size_t k = 0; k < display.childCount(); ++k) {
        GameObject& car = display.child(k).gameObject();
        car.setActive(car.name() == recent);
    }
}

void scrollScript::backBtn() {
    GameObject* pressed = engine().eventSystem().currentSelectedGameObject();
    auto* image = pressed ? pressed->getComponent<engine::Image>() : nullptr;
    if (!image || image->color().a != 1.0f) return;
    setActive(citiParent, true);
    setActive(homeUi, true);
    setActive(storeCanvas, false);
    if (sManager) sManager->onButtonTap();
}
