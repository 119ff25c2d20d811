// Frames drawn on a real GLES context (llvmpipe offscreen): the world through the main camera,
// the interface on top in hit-test order, fills, sprites, text and batching. Colours are
// compared by region and family, never pixel for pixel.

#include "platform/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_art.h"
#include "engine/scene/camera.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_world.h"
#include "platform/gl_fixture.h"

namespace {

using engine::Color;
using engine::Vec3;
using platform::testing::box;
using platform::testing::Frame;
using platform::testing::mostlyBlue;
using platform::testing::mostlyGreen;
using platform::testing::mostlyRed;

constexpr Color kRed{0.9f, 0.1f, 0.1f, 1};
constexpr Color kBlue{0.1f, 0.2f, 0.9f, 1};
constexpr Color kGreen{0.1f, 0.8f, 0.2f, 1};

struct Drawing : platform::testing::DrawingTest {
    engine::MeshRenderer& thing(Vec3 at, engine::MeshPtr mesh) {
        engine::GameObject& o = world.scene.createObject("thing");
        o.transform().setPosition(at);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.mesh = std::move(mesh);
        return r;
    }

    engine::Image& panel(engine::GameObject& canvas, engine::Rect r, Color c) {
        auto& img = world.element("panel", canvas, r).gameObject().addComponent<engine::Image>();
        img.setColor(c);
        return img;
    }
};

TEST_F(Drawing, FrameShowsSkyAndTheMeshInFrontNeverBlankOrBlack) {
    Frame empty = draw();
    Color sky = empty.mean(0, 0, 1, 1);
    EXPECT_GT(sky.r + sky.g + sky.b, 1.5f) << "an empty world clears to the sky, not black";

    camera({0, 2, -10}, {0, 0, 0});
    thing({0, 2, 0}, box({3, 3, 3}, kRed));
    Frame f = draw();
    EXPECT_TRUE(mostlyRed(f.mean(0.45f, 0.45f, 0.55f, 0.55f))) << "the box ahead fills the centre";
    EXPECT_TRUE(platform::testing::near(f.mean(0, 0.9f, 0.1f, 1), sky)) << "sky around it";
}

TEST_F(Drawing, TheCameraSeesWhatItFacesNotWhatIsBehind) {
    thing({0, 0, 10}, box({4, 4, 4}, kRed));    // ahead (+z)
    thing({0, 0, -10}, box({4, 4, 4}, kBlue));  // behind
    thing({10, 0, 0}, box({4, 4, 4}, kGreen));  // to the right (+x)
    engine::Camera& cam = camera({0, 0, 0}, {0, 0, 0});
    struct Case {
        float yaw;
        bool (*family)(Color);
    };
    for (Case c : {Case{0, mostlyRed}, Case{180, mostlyBlue}, Case{90, mostlyGreen}}) {
        cam.transform().setEulerAngles({0, c.yaw, 0});
        Color centre = draw().mean(0.45f, 0.45f, 0.55f, 0.55f);
        EXPECT_TRUE(c.family(centre))
            << "yaw " << c.yaw << " sees " << centre.r << "," << centre.g << "," << centre.b;
    }
}

TEST_F(Drawing, AMeshShowsWhereTheCameraMapsItsWorldPoint) {
    // The game's view: up and behind, looking down the road.
    engine::Camera& cam = camera({0, 18, -20}, {50, 0, 0});
    engine::MeshRenderer& marker = thing({}, box({1.2f, 1.2f, 1.2f}, kRed));
    for (Vec3 p :
         {Vec3{0, 0, 0}, Vec3{3, 0, 10}, Vec3{-4, 0, 5}, Vec3{2, 1, -5}, Vec3{-6, 0, 25}}) {
        marker.transform().setPosition(p);
        Frame f = draw();
        Vec3 s =
            cam.worldToScreenPoint(p, static_cast<float>(f.width), static_cast<float>(f.height));
        ASSERT_GT(s.z, 0);
        int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        ASSERT_TRUE(x >= 1 && x + 1 < f.width && y >= 1 && y + 1 < f.height)
            << "fixture off screen";
        EXPECT_TRUE(mostlyRed(f.at(x, y))) << "at " << p.x << "," << p.y << "," << p.z;
        // And not at the mirrored place, which a flipped axis would give.
        EXPECT_FALSE(mostlyRed(f.at(f.width - 1 - x, f.height - 1 - y)));
    }
}

// A slope 6 wide rising `rise` over `run` toward +z, one normal for its one face.
engine::MeshPtr slope(float run, float rise) {
    auto mesh = std::make_shared<engine::Mesh>();
    const float len = std::sqrt(run * run + rise * rise);
    const Vec3 n{0, run / len, -rise / len};
    for (Vec3 p : {Vec3{-3, 0, 0}, Vec3{3, 0, 0}, Vec3{3, rise, run}, Vec3{-3, rise, run}})
        mesh->vertices.push_back({p, n, Color::white()});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(i);
    return mesh;
}

TEST_F(Drawing, AScaledMeshIsLitAsItsScaledSurfaceFaces) {
    camera({0, 8, 2}, {90, 0, 0});  // straight down on the slope's middle
    engine::MeshRenderer& ramp = thing({0, 0, 0}, slope(4, 1));
    const Color built = draw().mean(0.45f, 0.45f, 0.55f, 0.55f);
    struct Case {
        Vec3 scale;
        engine::MeshPtr mesh;
    };
    // The same surface each time: stretched along z, or squashed in height.
    for (const Case& c : {Case{{1, 1, 4}, slope(1, 1)}, Case{{1, 0.25f, 1}, slope(4, 4)}}) {
        ramp.mesh = c.mesh;
        ramp.transform().setLocalScale(c.scale);
        const Color scaled = draw().mean(0.45f, 0.45f, 0.55f, 0.55f);
        EXPECT_NEAR(scaled.r, built.r, 0.04f)
            << "scale " << c.scale.x << "," << c.scale.y << "," << c.scale.z;
    }
}

TEST_F(Drawing, InterfaceDrawsOverTheWorld) {
    camera({0, 2, -10}, {0, 0, 0});
    thing({0, 2, 0}, box({30, 30, 1}, kRed));  // the whole view
    engine::GameObject& canvas = world.canvas("front");
    panel(canvas, {0, 0, 1080, 960}, kBlue);  // the lower half of the reference canvas
    Frame f = draw();
    EXPECT_TRUE(mostlyBlue(f.mean(0.1f, 0.1f, 0.9f, 0.4f))) << "the panel covers the world";
    EXPECT_TRUE(mostlyRed(f.mean(0.1f, 0.6f, 0.9f, 0.9f))) << "the world shows above it";
    canvas.setActive(false);
    EXPECT_TRUE(mostlyRed(draw().mean(0.1f, 0.1f, 0.9f, 0.4f))) << "a hidden canvas draws nothing";
}

TEST_F(Drawing, TopMostDrawnIsWhatTheEventSystemHits) {
    struct Case {
        int firstOrder, secondOrder;
        const char* what;
    };
    for (Case c : {Case{0, 0, "equal orders: the later one"}, Case{1, 0, "a higher order wins"},
                   Case{0, 1, "a higher order wins, later too"}}) {
        engine::GameObject& a = world.canvas("a", c.firstOrder);
        engine::GameObject& b = world.canvas("b", c.secondOrder);
        engine::Button& red = world.button("red", a, {340, 760, 400, 400});
        engine::Button& blue = world.button("blue", b, {340, 760, 400, 400});
        red.gameObject().getComponent<engine::Image>()->setColor(kRed);
        blue.gameObject().getComponent<engine::Image>()->setColor(kBlue);
        engine::Vec2 centre{world.width() * 0.5f, world.height() * 0.5f};
        engine::Button* hit =
            world.engine.eventSystem().raycast(centre, world.scene, world.width(), world.height());
        ASSERT_NE(hit, nullptr) << c.what;
        Color shown = draw().mean(0.45f, 0.45f, 0.55f, 0.55f);
        EXPECT_EQ(hit == &red, mostlyRed(shown)) << c.what;
        EXPECT_EQ(hit == &blue, mostlyBlue(shown)) << c.what;
        a.setActive(false);  // out of the next case's way
        b.setActive(false);
    }
}

TEST_F(Drawing, FilledImagesShowOnlyTheirShare) {
    struct Case {
        engine::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        bool bl, br, tl, tr;  // which quarters are coloured
    };
    using M = engine::FillMethod;
    const Case cases[] = {
        {M::Horizontal, 0, true, 0.5f, true, false, true, false},
        {M::Horizontal, 1, true, 0.5f, false, true, false, true},
        {M::Vertical, 0, true, 0.5f, true, true, false, false},
        {M::Radial360, 2, true, 0.25f, false, false, false, true},
        {M::Radial360, 0, true, 0.5f, true, false, true, false},
        {M::Radial360, 0, false, 0.5f, false, true, false, true},
        {M::Radial360, 2, true, 0.75f, true, true, false, true},
        {M::Radial360, 2, true, 0.0f, false, false, false, false},
    };
    engine::GameObject& canvas = world.canvas("c");
    engine::Image& img = panel(canvas, {0, 0, 1080, 1920}, kRed);
    img.type = engine::ImageType::Filled;
    for (const Case& c : cases) {
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.fillClockwise = c.clockwise;
        img.setFillAmount(c.amount);
        Frame f = draw();
        auto quarter = [&](float x, float y) {
            return mostlyRed(f.mean(x - 0.08f, y - 0.08f, x + 0.08f, y + 0.08f));
        };
        std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " +
                           std::to_string(c.origin) + " amount " + std::to_string(c.amount);
        EXPECT_EQ(quarter(0.25f, 0.25f), c.bl) << what << ": bottom-left";
        EXPECT_EQ(quarter(0.75f, 0.25f), c.br) << what << ": bottom-right";
        EXPECT_EQ(quarter(0.25f, 0.75f), c.tl) << what << ": top-left";
        EXPECT_EQ(quarter(0.75f, 0.75f), c.tr) << what << ": top-right";
    }
}

// An empty fill (a loading bar at its start) has nothing to show: its picture waits until
// the fill has a share, and then it is painted and drawn.
TEST_F(Drawing, AnEmptyFillPaintsNoPictureUntilItHasAShare) {
    world.engine.spriteArt().add("test/fill", [] {
        engine::SpritePixels p{4, 4, {}, 0};
        for (int i = 0; i < 16; ++i) p.rgba.insert(p.rgba.end(), {230, 20, 20, 255});
        return p;
    });
    engine::GameObject& canvas = world.canvas("c");
    engine::Image& img = panel(canvas, {0, 0, 1080, 1920}, Color::white());
    img.setSprite({"test/fill"});
    img.type = engine::ImageType::Filled;
    img.fillMethod = engine::FillMethod::Horizontal;
    img.setFillAmount(0);
    Frame empty = draw();
    EXPECT_TRUE(world.engine.spriteArt().painted().empty());
    EXPECT_FALSE(mostlyRed(empty.mean(0.05f, 0.4f, 0.15f, 0.6f)));
    img.setFillAmount(0.5f);
    Frame half = draw();
    EXPECT_EQ(world.engine.spriteArt().painted(), std::vector<std::string>{"test/fill"});
    EXPECT_TRUE(mostlyRed(half.mean(0.05f, 0.4f, 0.15f, 0.6f)));
    EXPECT_FALSE(mostlyRed(half.mean(0.85f, 0.4f, 0.95f, 0.6f)));
}

TEST_F(Drawing, SpritesDrawUprightAndUnknownOnesAsPlainColour) {
    // Rows from the top: red over blue.
    world.engine.spriteArt().add("test/halves", [] {
        engine::SpritePixels p{4, 4, {}, 0};
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t red = y < 2 ? 230 : 20, blue = y < 2 ? 20 : 230;
                p.rgba.insert(p.rgba.end(), {red, 30, blue, 255});
            }
        return p;
    });
    engine::GameObject& canvas = world.canvas("c");
    engine::Image& pic = panel(canvas, {0, 960, 1080, 960}, Color::white());
    pic.setSprite({"test/halves"});
    engine::Image& unknown = panel(canvas, {0, 0, 1080, 960}, kGreen);
    unknown.setSprite({"ui/none"});
    Frame f = draw();
    EXPECT_TRUE(mostlyRed(f.mean(0.2f, 0.8f, 0.8f, 0.95f))) << "the sprite's top row at the top";
    EXPECT_TRUE(mostlyBlue(f.mean(0.2f, 0.55f, 0.8f, 0.7f)));
    EXPECT_TRUE(platform::testing::near(f.mean(0.2f, 0.1f, 0.8f, 0.4f), kGreen));
}

TEST_F(Drawing, TextDrawsItsMarkupColours) {
    ASSERT_TRUE(renderer->hasFont()) << "the deps script installs the font";
    engine::GameObject& canvas = world.canvas("c");
    engine::Text& label = world.element("label", canvas, {0, 0, 1080, 1920})
                              .gameObject()
                              .addComponent<engine::Text>();
    label.fontSize = 400;
    label.setColor(kBlue);
    auto count = [](const Frame& f, bool (*family)(Color)) {
        int n = 0;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) n += family(f.at(x, y));
        return n;
    };
    label.setText("MM<color=#FF0000>MM</color>");
    Frame both = draw();
    EXPECT_GT(count(both, mostlyRed), 20);
    EXPECT_GT(count(both, mostlyBlue), 20);
    label.setText("MMMM");
    EXPECT_EQ(count(draw(), mostlyRed), 0);
}

TEST(Renderer, MissingFontIsLoggedAndTextSkippedNotACrash) {
    CROSSWAY_NEED_GL();
    engine::testing::UiWorld world{108, 192};
    engine::RecordingLog log;
    platform::RendererOptions options;
    options.font = "/nonexistent/font.ttf";
    options.boldFont = "/nonexistent/b.ttf";
    auto renderer = platform::Renderer::create(log, options);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->hasFont());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "font not found"));
    engine::GameObject& canvas = world.canvas("c");
    world.element("label", canvas).gameObject().addComponent<engine::Text>().setText("hello");
    auto& img =
        world.element("p", canvas, {0, 0, 1080, 1920}).gameObject().addComponent<engine::Image>();
    img.setColor(kRed);
    renderer->draw(world.engine, world.width(), world.height());
    Frame f{world.width(), world.height(), platform::readPixels(world.width(), world.height())};
    EXPECT_TRUE(mostlyRed(f.mean(0.1f, 0.1f, 0.9f, 0.9f))) << "images still draw";
}

TEST_F(Drawing, ABusyFrameIsAHandfulOfDrawCalls) {
    camera({0, 18, -20}, {50, 0, 0});
    engine::MeshPtr car = box({1, 1, 2}, kRed), truck = box({2, 2, 5}, kBlue);
    // Packed close, so that every one of them is in view.
    for (int i = 0; i < 300; ++i)
        thing({static_cast<float>(i % 10 - 5) * 0.8f, 0, static_cast<float>(i / 10) * 0.8f}, car)
            .shadowSize = {1.2f, 2.2f};
    for (int i = 0; i < 100; ++i)
        thing({static_cast<float>(i % 5 - 2) * 2, 0, static_cast<float>(i / 5) * 1.2f}, truck);
    engine::GameObject& canvas = world.canvas("c");
    for (int i = 0; i < 40; ++i) panel(canvas, {i * 20.0f, 100, 18, 18}, kGreen);
    for (int i = 0; i < 10; ++i)
        world.element("t", canvas, {0, i * 100.0f, 500, 90})
            .gameObject()
            .addComponent<engine::Text>()
            .setText("$1.5K");
    draw();
    const platform::FrameStats& s = renderer->lastFrame();
    EXPECT_EQ(s.meshInstances, 400);
    EXPECT_EQ(s.drawCalls, 5)
        << "one per mesh, one for the shadows, one for the interface's plain fills, one for its "
           "text";
    EXPECT_FALSE(log.contains(engine::LogLevel::Error, "GL error"));
}

TEST_F(Drawing, WhatTheCameraCannotSeeIsNotDrawnAndTheFrameIsTheSame) {
    // The game's view: up and behind, looking down the road; the fog ends 240 ahead.
    camera({0, 18, -20}, {50, 0, 0});
    thing({0, 0, 10}, box({3, 3, 3}, kRed)).shadowSize = {3, 3};
    const Frame alone = draw();
    ASSERT_EQ(renderer->lastFrame().meshInstances, 1);
    struct Case {
        const char* where;
        Vec3 at, size;
    };
    for (const Case& c : {Case{"behind the camera", {0, 0, -40}, {3, 3, 3}},
                          Case{"far to the side", {200, 0, 10}, {3, 3, 3}},
                          Case{"above the view", {0, 60, -20}, {3, 3, 3}},
                          Case{"past the fog's end", {0, 0, 500}, {30, 30, 30}}}) {
        engine::MeshRenderer& hidden = thing(c.at, box(c.size, kBlue));
        hidden.shadowSize = {3, 3};
        const Frame f = draw();
        EXPECT_EQ(renderer->lastFrame().meshInstances, 1) << c.where;
        EXPECT_EQ(f.rgba, alone.rgba) << c.where;
        hidden.gameObject().setActive(false);
    }
    // A long thing that reaches into the view from outside it is drawn.
    thing({0, 0, -40}, box({1, 1, 100}, kBlue));
    draw();
    EXPECT_EQ(renderer->lastFrame().meshInstances, 2);
}

TEST_F(Drawing, ASlicedSpriteDrawsAsTheSamePictureUnslicedAtItsOwnSize) {
    // 48 × 40, border 12: a blend down a rounded card with a light line inside its rim.
    world.engine.spriteArt().add("test/card", [] {
        engine::SpritePixels p{48, 40, {}, 12};
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 48; ++x) {
                const float dx =
                    std::max({0.0f, 9.5f - static_cast<float>(x), static_cast<float>(x) - 38.5f});
                const float dy =
                    std::max({0.0f, 9.5f - static_cast<float>(y), static_cast<float>(y) - 30.5f});
                const float out = std::sqrt(dx * dx + dy * dy) - 8.5f;
                const bool line = x == 3 || x == 44 || y == 3 || y == 36;
                auto g = static_cast<uint8_t>(line ? 250 : 220 - 3 * y);
                auto a = static_cast<uint8_t>(std::clamp(0.5f - out, 0.0f, 1.0f) * 255);
                p.rgba.insert(p.rgba.end(), {static_cast<uint8_t>(g / 2), g, 90, a});
            }
        return p;
    });
    engine::GameObject& canvas = world.canvas("c");
    // A canvas unit to a pixel, as a sliced sprite's corners are in canvas units.
    canvas.getComponent<engine::Canvas>()->referenceResolution = {108, 192};
    engine::Image& card = panel(canvas, {20, 70, 48, 40}, Color{0.9f, 0.8f, 1, 0.8f});
    card.setSprite({"test/card"});
    Frame whole = draw();
    card.type = engine::ImageType::Sliced;
    Frame sliced = draw();
    EXPECT_GT(renderer->lastFrame().drawCalls, 1) << "its face drawn plain, its rim textured";
    int worst = 0;
    for (size_t i = 0; i < whole.rgba.size(); ++i)
        worst = std::max(worst, std::abs(whole.rgba[i] - sliced.rgba[i]));
    EXPECT_LE(worst, 2);
}

TEST_F(Drawing, BatchedPiecesStackAsTheyWereGiven) {
    world.engine.spriteArt().add("test/blue", [] {
        engine::SpritePixels p{4, 4, {}, 0};
        for (int i = 0; i < 16; ++i) p.rgba.insert(p.rgba.end(), {20, 40, 230, 255});
        return p;
    });
    engine::GameObject& canvas = world.canvas("c");
    panel(canvas, {0, 0, 1080, 1000}, kRed);                                       // plain
    panel(canvas, {0, 500, 1080, 1000}, Color::white()).setSprite({"test/blue"});  // textured
    panel(canvas, {0, 1200, 540, 600}, kGreen);  // plain, on the blue: after it
    panel(canvas, {540, 0, 540, 300}, kGreen);   // plain, on the red alone: batched with it
    Frame f = draw();
    EXPECT_TRUE(mostlyRed(f.mean(0.05f, 0.05f, 0.45f, 0.2f)));
    EXPECT_TRUE(mostlyBlue(f.mean(0.05f, 0.3f, 0.95f, 0.55f))) << "the blue over the red";
    EXPECT_TRUE(mostlyBlue(f.mean(0.55f, 0.65f, 0.95f, 0.9f)));
    EXPECT_TRUE(mostlyGreen(f.mean(0.05f, 0.65f, 0.45f, 0.9f))) << "the green over the blue";
    EXPECT_TRUE(mostlyGreen(f.mean(0.55f, 0.02f, 0.95f, 0.13f)));
    EXPECT_EQ(renderer->lastFrame().drawCalls, 3);
}

TEST_F(Drawing, BlobShadowsDarkenTheGroundUnderAThing) {
    camera({0, 20, 0}, {90, 0, 0});                              // straight down
    thing({0, 0, 0}, box({100, 0.01f, 100}, Color::white()));    // the ground
    thing({6, 3, 0}, box({1, 1, 1}, kRed)).shadowSize = {4, 4};  // floats, off to one side
    Frame f = draw();
    engine::Vec3 under = engine::Camera::main(world.scene)
                             ->worldToScreenPoint({6 - 1.2f, 0, 0}, static_cast<float>(f.width),
                                                  static_cast<float>(f.height));
    engine::Vec3 away = engine::Camera::main(world.scene)
                            ->worldToScreenPoint({-6, 0, 0}, static_cast<float>(f.width),
                                                 static_cast<float>(f.height));
    Color shaded = f.at(static_cast<int>(under.x), static_cast<int>(under.y));
    Color open = f.at(static_cast<int>(away.x), static_cast<int>(away.y));
    EXPECT_LT(shaded.r + shaded.g + shaded.b, open.r + open.g + open.b - 0.3f);
}

TEST_F(Drawing, AnimatorSpinTurnsItsElement) {
    engine::GameObject& canvas = world.canvas("c");
    engine::Image& bar = panel(canvas, {0, 0, 800, 200}, kRed);
    auto* rt = bar.gameObject().getComponent<engine::RectTransform>();
    rt->setPivot({0.5f, 0.5f});  // turns about its middle, the middle of the screen
    rt->setAnchoredPosition({540, 960});
    auto& spin = bar.gameObject().addComponent<engine::Animator>();
    spin.clip = engine::AnimatorClip::Spin;
    spin.speed = 0.25f;  // a quarter turn a second
    EXPECT_TRUE(mostlyRed(draw().mean(0.1f, 0.48f, 0.2f, 0.52f))) << "wide before";
    for (int i = 0; i < 60; ++i) world.engine.tick(1.0f / 60.0f);
    Frame turned = draw();
    EXPECT_FALSE(mostlyRed(turned.mean(0.1f, 0.48f, 0.2f, 0.52f))) << "no longer wide";
    EXPECT_TRUE(mostlyRed(turned.mean(0.48f, 0.6f, 0.52f, 0.65f))) << "tall after a quarter turn";
}

}  // namespace
