// Images, buttons and animators on their own, without the pointer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_world.h"

using namespace engine;
using engine::testing::UiWorld;

namespace {

TEST(UiImage, FillAmountStaysWithinZeroAndOne) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float set, read;
    } cases[] = {{0.25f, 0.25f}, {0, 0},    {1, 1},     {-0.5f, 0},
                 {1.5f, 1},      {kInf, 1}, {-kInf, 0}, {std::nanf(""), 0}};
    for (auto c : cases) {
        Image image;
        image.setFillAmount(0.7f);
        image.setFillAmount(c.set);
        EXPECT_EQ(image.fillAmount(), c.read) << "set " << c.set;
    }
}

TEST(UiButton, ClickRunsListenersInOrderOnlyWhenUsable) {
    UiWorld w;
    GameObject& canvas = w.canvas("canvas");
    Button& b = w.button("b", canvas);
    std::vector<std::string> calls;
    b.addListener([&] { calls.push_back("first"); });
    b.addListener([&] {
        calls.push_back("second");
        b.addListener([&] { calls.push_back("added during a click"); });
    });
    b.click();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}))
        << "a listener added during a click waits for the next one";

    struct Case {
        const char* name;
        void (*spoil)(Button&, GameObject& canvas);
        void (*mend)(Button&, GameObject& canvas);
    } cases[] = {
        {"not interactable", [](Button& b, GameObject&) { b.interactable = false; },
         [](Button& b, GameObject&) { b.interactable = true; }},
        {"disabled", [](Button& b, GameObject&) { b.setEnabled(false); },
         [](Button& b, GameObject&) { b.setEnabled(true); }},
        {"parent hidden", [](Button&, GameObject& c) { c.setActive(false); },
         [](Button&, GameObject& c) { c.setActive(true); }},
    };
    for (const Case& c : cases) {
        calls.clear();
        c.spoil(b, canvas);
        b.click();
        EXPECT_TRUE(calls.empty()) << c.name;
        c.mend(b, canvas);
        b.click();
        EXPECT_FALSE(calls.empty()) << c.name << ", then usable again";
    }
    calls.clear();
    b.removeAllListeners();
    b.click();
    EXPECT_TRUE(calls.empty());
}

TEST(UiButton, TargetGraphicDefaultsToTheImageOnItsObject) {
    UiWorld w;
    GameObject& canvas = w.canvas("canvas");
    GameObject& plain = w.element("plain", canvas).gameObject();
    Button& bare = plain.addComponent<Button>();
    EXPECT_EQ(bare.targetGraphic(), nullptr);
    Image& late = plain.addComponent<Image>();
    EXPECT_EQ(bare.targetGraphic(), &late) << "looked up when needed, not when added";

    Text& label = w.element("label", plain).gameObject().addComponent<Text>();
    bare.setTargetGraphic(&label);
    EXPECT_EQ(bare.targetGraphic(), &label);
    bare.setTargetGraphic(nullptr);
    EXPECT_EQ(bare.targetGraphic(), &late);
}

TEST(UiAnimator, KeepsTimeWhileEnabledAndLeavesTheTransformAlone) {
    UiWorld w;
    GameObject& canvas = w.canvas("canvas");
    RectTransform& badge = w.element("badge", canvas);
    badge.transform().setLocalScale({2, 2, 1});
    Animator& anim = badge.gameObject().addComponent<Animator>();
    anim.clip = AnimatorClip::Pulse;
    anim.speed = 0.5f;
    w.engine.tick(0);  // starts it
    for (int i = 0; i < 5; ++i) w.engine.tick(0.1f);
    EXPECT_NEAR(anim.phase(), 0.25f, 1e-4) << "0.5 s at half a cycle per second";
    EXPECT_NEAR(anim.pulseScale(), 1.1f, 1e-4);
    EXPECT_EQ(anim.spinDegrees(), 0) << "only the chosen clip moves";
    EXPECT_EQ(badge.transform().localScale(), (Vec3{2, 2, 1}));

    anim.setEnabled(false);
    w.engine.tick(0.1f);
    EXPECT_NEAR(anim.phase(), 0.25f, 1e-4) << "a disabled animator does not advance";
    EXPECT_EQ(anim.pulseScale(), 1) << "and shows no effect";

    anim.setEnabled(true);
    anim.clip = AnimatorClip::Spin;
    anim.speed = 1;
    for (int i = 0; i < 10; ++i) w.engine.tick(0.1f);
    EXPECT_GE(anim.phase(), 0);
    EXPECT_LT(anim.phase(), 1) << "wraps every cycle";
    EXPECT_NEAR(anim.spinDegrees(), 360 * anim.phase(), 1e-3);
}

}  // namespace
