// Lookups the scene answers every frame from what it keeps, not by searching: whether an
// object is active in the hierarchy, components by type, the main camera, the steps to call.

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/camera.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// What activeInHierarchy means, walked up the parents as a check on what the objects keep.
bool walkedActive(const GameObject& o) {
    // The walk starts at the object itself, so its own flag counts along with every ancestor's,
    // and one hidden link is enough for false. A root's null parent ends it.
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

TEST(SceneLookup, ActiveInHierarchyFollowsShowingHidingAndMovingUnderAnotherParent) {
    Engine e;
    Scene& s = e.scene();
    GameObject& a = s.createObject("a");
    GameObject& b = s.createObject("b", &a.transform());
    GameObject& c = s.createObject("c", &b.transform());
    GameObject& other = s.createObject("other");
    std::vector<GameObject*> all{&a, &b, &c, &other};
    // Checks all four objects, not just the leaf, so a change that refreshes c but leaves a stale
    // answer in b or other still fails.
    auto agrees = [&] {
        for (GameObject* o : all)
            if (o->activeInHierarchy() != walkedActive(*o)) return false;
        return true;
    };
    // The hand-written answer for c stands beside the walked one, so a mistake shared by the walk
    // and the kept state still shows.
    auto check = [&](const char* what, bool leafActive) {
        EXPECT_EQ(c.activeInHierarchy(), leafActive) << what;
        EXPECT_TRUE(agrees()) << what;
    };
    check("at the start", true);
    a.setActive(false);
    check("the root hidden", false);
    b.setActive(false);
    check("the middle hidden too", false);
    // Showing a must not switch on the whole subtree: b's own flag is still off, so c stays
    // inactive.
    a.setActive(true);
    check("the root shown, the middle still hidden", false);
    // No setActive is called here, so the change of parent itself has to refresh c.
    c.transform().setParent(&other.transform());
    check("the leaf moved under an active root", true);
    other.setActive(false);
    check("that root hidden", false);
    c.setActive(false);
    other.setActive(true);
    check("the leaf hidden itself, its root shown", false);
    c.setActive(true);
    check("the leaf shown", true);
    c.transform().setParent(&b.transform());
    check("back under the hidden middle", false);
    c.transform().setParent(nullptr);
    check("at the root of the scene", true);
}

// A component class whose Component part does not start the object: the cast must move.
struct Extra {
    // The virtual destructor makes Extra polymorphic. Being listed first as well, it can take the
    // front of Mixed and push the Behaviour part to a later address; a plain struct might be laid
    // out behind it.
    virtual ~Extra() = default;
    int payload = 7;
};
class Mixed : public Extra, public Behaviour {};
class Plain : public Behaviour {};

TEST(SceneLookup, ComponentsByTypeAreWhatDynamicCastSaysForEveryClassAndBase) {
    Engine e;
    GameObject& o = e.scene().createObject("o");
    for (int round = 0; round < 2; ++round) {  // the second round reads what the first kept
        GameObject& x = e.scene().createObject("x");
        Mixed& mixed = x.addComponent<Mixed>();
        Plain& plain = x.addComponent<Plain>();
        for (const auto& c : x.components()) {
            EXPECT_EQ(componentCast<Behaviour>(c.get()), dynamic_cast<Behaviour*>(c.get()));
            EXPECT_EQ(componentCast<Mixed>(c.get()), dynamic_cast<Mixed*>(c.get()));
            EXPECT_EQ(componentCast<Plain>(c.get()), dynamic_cast<Plain*>(c.get()));
            EXPECT_EQ(componentCast<Camera>(c.get()), nullptr);
        }
        EXPECT_EQ(x.getComponent<Mixed>(), &mixed);
        EXPECT_EQ(x.getComponent<Mixed>()->payload, 7);
        EXPECT_EQ(x.getComponent<Plain>(), &plain);
        // Both components are Behaviours and the one added first is returned. The cast yields the
        // address of the Behaviour part inside mixed, which is the pointer a lookup by base has to
        // give.
        EXPECT_EQ(x.getComponent<Behaviour>(), static_cast<Behaviour*>(&mixed));
        EXPECT_EQ(o.getComponent<Behaviour>(), nullptr);
    }
    EXPECT_EQ(e.scene().findObjectsOfType<Mixed>().size(), 2u);
}

TEST(SceneLookup, TheMainCameraIsTheFirstActiveTaggedObjectsAsObjectsComeAndGo) {
    Engine e;
    Scene& s = e.scene();
    EXPECT_EQ(Camera::main(s), nullptr);
    GameObject& first = s.createObject("first");
    GameObject& second = s.createObject("second");
    Camera& late = second.addComponent<Camera>();  // added first, on the later object
    Camera& early = first.addComponent<Camera>();
    EXPECT_EQ(Camera::main(s), nullptr) << "untagged";
    second.setTag("MainCamera");
    EXPECT_EQ(Camera::main(s), &late);
    first.setTag("MainCamera");
    EXPECT_EQ(Camera::main(s), &early) << "the earlier object wins";
    first.setActive(false);
    EXPECT_EQ(Camera::main(s), &late);
    first.setActive(true);
    // Only the component goes; first stays active and tagged, so the lookup has to pass over a
    // tagged object with no camera. The tick matters because destruction is carried out at the end
    // of a frame.
    s.destroy(early);
    e.tick(kFrame);
    EXPECT_EQ(Camera::main(s), &late) << "a removed camera is gone";
    s.destroy(second);
    e.tick(kFrame);
    EXPECT_EQ(Camera::main(s), nullptr);
}

// Counts the steps it is given; its class leaves lateUpdate and fixedUpdate empty.
class Counter : public Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

TEST(SceneLookup, AStepAClassLeavesEmptyIsDroppedAndTheOthersStillRun) {
    Engine e;
    Counter& a = e.scene().createObject("a").addComponent<Counter>();
    for (int i = 0; i < 4; ++i) e.tick(kFrame);
    Counter& b = e.scene().createObject("b").addComponent<Counter>();
    for (int i = 0; i < 4; ++i) e.tick(kFrame);
    // Rules out a false pass: if updates stopped after the first four ticks, a would have 4 and b
    // 0, which still satisfies the next line. With both running, a reaches 8 and b 4.
    EXPECT_GT(b.updates, 0);
    EXPECT_EQ(a.updates, b.updates + 4) << "both updated every frame once started";
}

}  // namespace
