#pragma once
// scrollScript: turns the garage's free horizontal scroll view into pages. It lays the pages
// out side by side, glides the row to a page when a drag ends, remembers the page across
// openings, marks it in the indicator icons, shows its title and page objects, puts the
// selected car on show and runs the garage's back button.

#include <cstdint>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"

class SoundManager;

class scrollScript : public engine::Behaviour, public engine::DragHandler {
public:
    int32_t startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    /// Not read: the end of a drag decides by time alone (a quick flick turns one page, a slower
    /// drag settles on the nearest page), however far the finger went.
    int32_t fastSwipeThresholdDistance = 100;
    float decelerationRate = 10;
    engine::Sprite unselectedPage;
    engine::Sprite selectedPage;
    engine::Ref<engine::GameObject> pageSelectionIcons;
    engine::Ref<engine::ScrollRect> scrollRectComponent;
    engine::Ref<engine::RectTransform> scrollRectRect;
    engine::Ref<engine::RectTransform> container;
    int32_t pageCount = 0;
    bool lerp = false;
    engine::Vec2 lerpTo{};
    std::vector<engine::Vec2> pagePositions;
    bool dragging = false;
    float timeStamp = 0;
    engine::Vec2 startPosition{};
    bool showPageSelection = false;
    engine::Ref<engine::Text> lableText;
    engine::Ref<engine::GameObject> citiParent;
    engine::Ref<engine::GameObject> homeUi;
    engine::Ref<engine::GameObject> storeCanvas;
    engine::Ref<SoundManager> sManager;
    engine::Ref<engine::GameObject> carDisplayParent;
    engine::Ref<engine::GameObject> pageObjs;

    void onEnable() override;
    void update() override;
    void onBeginDrag() override;
    void onDrag() override;
    void onEndDrag() override;

    void SetPagePositions();
    void SetPage(int32_t aPageIndex);
    void LerpToPage(int32_t aPageIndex);
    void NextScreen();
    void PreviousScreen();
    int32_t GetNearestPage();
    void InitPageSelection();
    void SetPageSelection(int32_t aPageIndex);
    void checkForPgObjs(int32_t pgCount);
    void setRecentCar();
    void backBtn();

    /// A quick swipe may be at most this long; worked out with the page layout, not consulted.
    int32_t maxSwipeLength() const { return fastSwipeMaxLimit_; }

private:
    int32_t clampPage(int32_t i) const;
    int32_t fastSwipeMaxLimit_ = 0;
};
