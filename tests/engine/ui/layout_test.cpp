// Anchored layout of interface elements and the canvas's scaling to the screen.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui_world.h"

using namespace engine;
using engine::testing::expectRectNear;
using engine::testing::UiWorld;

namespace {

// Builds small element trees on a canvas and compares the rectangles they resolve to with values
// worked out by hand. Anchors pick a region of the parent, sizeDelta is added to that region's
// size, and the pivot is the point of the element that is placed and scaled about. Results are in
// canvas units with y pointing up, so they depend on the screen only through the canvas size. The
// later tests cover resizing and the scale factor that links canvas units to pixels.
RectTransform& centred(UiWorld& w, GameObject& parent, const char* name = "e") {
    GameObject& o = w.scene.createObject(name, &parent.transform());
    return o.addComponent<RectTransform>();  // centre anchors and pivot, 100×100
}

TEST(UiLayout, CanvasRectFollowsAnchorsPivotNestingAndScale) {
    struct Case {
        const char* name;
        struct {
            int w, h;
        } screen;
        // Builds the case's tree under the canvas and returns the element to measure, which may be
        // nested below others.
        std::function<RectTransform&(UiWorld&, GameObject& canvas)> build;
        Rect expected;
    } cases[] = {
        {"defaults sit in the middle",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& { return centred(w, c); },
         {490, 910, 100, 100}},
        {"pinned to the top-right corner",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             // The anchor point is (1080, 1920) and the offset moves it to (1070, 1900). With the
             // pivot in the top-right corner the element extends 200 left and 40 down from there,
             // to (870, 1860).
             RectTransform& e = centred(w, c);
             e.setAnchors({1, 1}, {1, 1});
             e.setPivot({1, 1});
             e.setAnchoredPosition({-10, -20});
             e.setSizeDelta({200, 40});
             return e;
         },
         {870, 1860, 200, 40}},
        {"stretched with insets",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& e = centred(w, c);
             e.setAnchors({0, 0}, {1, 1});
             e.setSizeDelta({-40, -100});  // 20 in from the sides, 50 from top and bottom
             return e;
         },
         {20, 50, 1040, 1820}},
        {"a top bar stretched across",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             // The anchors span the full width along the top edge, so a width delta of 0 means
             // 1080 wide. The pivot at the top makes the 200 of height hang down from 1920 to
             // 1720.
             RectTransform& e = centred(w, c);
             e.setAnchors({0, 1}, {1, 1});
             e.setPivot({0.5f, 1});
             e.setSizeDelta({0, 200});
             return e;
         },
         {0, 1720, 1080, 200}},
        {"a stretched element's pivot splits the anchor region",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& e = centred(w, c);
             e.setAnchors({0.25f, 0.5f}, {0.75f, 0.5f});  // 540 wide, from x 270
             // A pivot x of 0 takes the left end of the region, 270, as the reference point, and
             // the offset of 5 gives 275. With a pivot of 0.5 the reference would be 540.
             e.setPivot({0, 0});
             e.setSizeDelta({0, 60});
             e.setAnchoredPosition({5, 0});
             return e;
         },
         {275, 960, 540, 60}},
        {"the pivot is the point placed",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& e = centred(w, c);
             // The top-left corner now sits on the canvas centre (540, 960), so the element's
             // bottom is at 960 - 100 = 860.
             e.setPivot({0, 1});
             return e;
         },
         {540, 860, 100, 100}},
        {"nested inside a moved panel",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& panel = centred(w, c, "panel");
             panel.setSizeDelta({400, 300});
             panel.setAnchoredPosition({100, 0});  // {440, 810, 400, 300}
             // Anchored to the panel's bottom edge: the width is 400 - 20 = 380, centred on x 640,
             // so it starts at 450. The offset of 10 lifts it from 810 to 820.
             RectTransform& e = centred(w, panel.gameObject());
             e.setAnchors({0, 0}, {1, 0});
             e.setPivot({0.5f, 0});
             e.setSizeDelta({-20, 50});
             e.setAnchoredPosition({0, 10});
             return e;
         },
         {450, 820, 380, 50}},
        {"scaled about a centre pivot",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& e = centred(w, c);
             // The centre (540, 960) stays put while the size becomes 200 by 150, so the corner
             // moves to (440, 885).
             e.transform().setLocalScale({2, 1.5f, 1});
             return e;
         },
         {440, 885, 200, 150}},
        {"scaled about a corner pivot",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& e = centred(w, c);
             // The corner on the canvas centre is the fixed point, so scaling moves only the far
             // edges.
             e.setPivot({0, 0});
             e.transform().setLocalScale({1.5f, 1.5f, 1});
             return e;
         },
         {540, 960, 150, 150}},
        {"a scaled parent scales its children and their offsets",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& panel = centred(w, c, "panel");
             panel.setSizeDelta({200, 200});
             panel.transform().setLocalScale({0.5f, 0.5f, 1});
             RectTransform& e = centred(w, panel.gameObject());
             // The parent's scale of 0.5 applies to the offset as well: 40 becomes 20, which puts
             // the centre at (560, 960), and the 50-wide element starts at 535.
             e.setAnchoredPosition({40, 0});
             return e;
         },
         {535, 935, 50, 50}},
        {"a mirrored element covers the same area",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             RectTransform& e = centred(w, c);
             // A negative scale flips the corners about the pivot; canvasRect must still report a
             // positive width.
             e.transform().setLocalScale({-1, 1, 1});
             return e;
         },
         {490, 910, 100, 100}},
        {"a plain parent object is passed over",
         {1080, 1920},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             // The group has no RectTransform, so the element anchors to the canvas instead, and
             // the group's scale of 3 does not reach it.
             GameObject& group = w.scene.createObject("group", &c.transform());
             group.transform().setLocalScale({3, 3, 1});
             RectTransform& e = centred(w, group);
             e.setAnchors({0, 0}, {0, 0});
             e.setPivot({0, 0});
             return e;
         },
         {0, 0, 100, 100}},
        {"half-size screen keeps the reference layout",
         {540, 960},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             // Both screen ratios are 0.5, so the canvas stays 1080 by 1920 units and the corner
             // is where it would be at full size.
             RectTransform& e = centred(w, c);
             e.setAnchors({1, 1}, {1, 1});
             e.setPivot({1, 1});
             return e;
         },
         {980, 1820, 100, 100}},
        {"a wide window widens the canvas",
         {1920, 1080},
         [](UiWorld& w, GameObject& c) -> RectTransform& {
             // The ratios 1920/1080 and 1080/1920 blend to a scale of 1, so the canvas is 1920 by
             // 1080 units and the corner element starts at (1820, 980).
             RectTransform& e = centred(w, c);
             e.setAnchors({1, 1}, {1, 1});
             e.setPivot({1, 1});
             return e;
         },
         {1820, 980, 100, 100}},
    };
    for (const Case& c : cases) {
        UiWorld w(c.screen.w, c.screen.h);
        GameObject& canvas = w.canvas("canvas");
        RectTransform& e = c.build(w, canvas);
        expectRectNear(e.canvasRect(), c.expected, c.name);
        // rect() has its origin at the pivot: an element 100 wide with pivot 0.5 starts at -50,
        // and one with pivot 0 starts at 0.
        Rect local = e.rect();
        EXPECT_NEAR(local.x, -e.pivot().x * local.width, 1e-3) << c.name << ": about the pivot";
        EXPECT_NEAR(local.y, -e.pivot().y * local.height, 1e-3) << c.name;
    }
}

TEST(UiLayout, CanvasCoversTheScreenAndElementsFollowResizes) {
    UiWorld w(1080, 1920);
    GameObject& canvas = w.canvas("canvas");
    RectTransform& own = *canvas.getComponent<RectTransform>();
    own.setSizeDelta({10, 10});  // ignored: a canvas always fills the screen
    expectRectNear(own.canvasRect(), {0, 0, 1080, 1920}, "canvas");
    RectTransform& corner = centred(w, canvas);
    corner.setAnchors({1, 0}, {1, 0});
    corner.setPivot({1, 0});
    expectRectNear(corner.canvasRect(), {980, 0, 100, 100}, "before resize");
    // The pivot is the bottom-right corner, so doubling grows the element left and up: x goes from
    // 980 to 880 while the right edge stays at 1080.
    corner.transform().setLocalScale({2, 2, 1});
    EXPECT_EQ(corner.rect().size(), (Vec2{100, 100})) << "its own rect is before scaling";
    expectRectNear(corner.canvasRect(), {880, 0, 200, 200}, "scaled");
    corner.transform().setLocalScale({1, 1, 1});
    w.screen.resize(2160, 1920);  // twice as wide: scale √2, canvas 1527.35 × 1357.65
    expectRectNear(own.canvasRect(), {0, 0, 2160 / std::sqrt(2.0f), 1920 / std::sqrt(2.0f)},
                   "canvas after resize");
    // No tick or layout call follows the resize, so the rectangle has to be worked out from the
    // current screen size when it is asked for.
    EXPECT_NEAR(corner.canvasRect().max().x, 2160 / std::sqrt(2.0f), 1e-2);
}

TEST(UiCanvas, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    // A match of 0 follows the width alone and 1 the height alone. At 0.5 the result is the
    // geometric mean of the two ratios: for 2160x1920 these are 2 and 1, giving √2, where a plain
    // average would give 1.5.
    struct Case {
        int w, h;
        float match;
        float scale;
        Vec2 size;
    } cases[] = {
        {1080, 1920, 0.5f, 1, {1080, 1920}},
        {540, 960, 0.5f, 0.5f, {1080, 1920}},
        {2160, 3840, 0.0f, 2, {1080, 1920}},
        {1920, 1080, 0.5f, 1, {1920, 1080}},  // the width and height ratios cancel out
        {1920, 1080, 0.0f, 1920.0f / 1080, {1080, 607.5f}},
        {1920, 1080, 1.0f, 1080.0f / 1920, {3413.333f, 1920}},
        {2160, 1920, 0.5f, std::sqrt(2.0f), {2160 / std::sqrt(2.0f), 1920 / std::sqrt(2.0f)}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        std::string what =
            std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        EXPECT_NEAR(canvas.scaleFactor(c.w, c.h), c.scale, 1e-4) << what;
        // The canvas size is the screen size divided by the scale: 1920x1080 at match 0 has scale
        // 1.778, so the height is 1080 / 1.778 = 607.5.
        Vec2 size = canvas.canvasSize(c.w, c.h);
        EXPECT_NEAR(size.x, c.size.x, 1e-2) << what;
        EXPECT_NEAR(size.y, c.size.y, 1e-2) << what;
        Vec2 corner = canvas.canvasToScreen(size, c.w, c.h);
        EXPECT_NEAR(corner.x, c.w, 1e-2) << what << ": the canvas corner is the screen corner";
        EXPECT_NEAR(corner.y, c.h, 1e-2) << what;
        Vec2 back = canvas.screenToCanvas({100, 50}, c.w, c.h);
        // Multiplying by the expected scale must lead back to the pixel, which checks this
        // direction without relying on canvasToScreen.
        EXPECT_NEAR(back.x * c.scale, 100, 1e-3) << what;
        EXPECT_NEAR(back.y * c.scale, 50, 1e-3) << what;
    }
    Canvas canvas;
    // Converting pixels to canvas units divides by the scale, so it must stay above zero even for
    // an empty screen.
    EXPECT_GT(canvas.scaleFactor(0, 0), 0) << "a minimised window keeps a usable scale";
}

}  // namespace
