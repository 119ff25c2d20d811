#pragma once
// A tiny interface scene on a headless engine, for the ui tests.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/engine.h"
#include "engine/services/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_transform.h"

namespace engine::testing {

struct UiWorld {
    RecordingScreen screen;
    Engine engine{Services{.screen = &screen}};
    Scene& scene = engine.scene();

    explicit UiWorld(int screenW = 1080, int screenH = 1920) : screen(screenW, screenH) {}

    int width() const { return screen.width(); }
    int height() const { return screen.height(); }

    GameObject& canvas(std::string name, int sortingOrder = 0) {
        GameObject& o = scene.createObject(std::move(name));
        o.addComponent<RectTransform>();
        o.addComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    /// An element placed by its bottom-left corner in the parent's units.
    RectTransform& element(std::string name, GameObject& parent, Rect r = {0, 0, 100, 100}) {
        GameObject& o = scene.createObject(std::move(name), &parent.transform());
        auto& rt = o.addComponent<RectTransform>();
        rt.setAnchors({0, 0}, {0, 0});
        rt.setPivot({0, 0});
        rt.setAnchoredPosition(r.min());
        rt.setSizeDelta(r.size());
        return rt;
    }
    /// An element with an Image and a Button.
    Button& button(std::string name, GameObject& parent, Rect r = {0, 0, 100, 100}) {
        GameObject& o = element(std::move(name), parent, r).gameObject();
        o.addComponent<Image>();
        return o.addComponent<Button>();
    }
};

inline void expectRectNear(Rect actual, Rect expected, const std::string& what) {
    constexpr float kTolerance = 1e-3f;
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, kTolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, kTolerance) << what;
}

}  // namespace engine::testing
