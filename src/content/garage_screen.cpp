// The garage screen, wired as a level designer would wire it: the slots, pages, page marks,
// car display and unlock buttons that storeController, scrollScript and storeManager expect.

#include "content/garage_screen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/car_icons.h"
#include "content/car_models.h"
#include "content/effects.h"
#include "content/palette.h"
#include "content/ui_kit.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/scene_names.h"
#include "garage/WonCarCheer.h"
#include "garage/scene_names.h"
#include "garage/scrollScript.h"
#include "garage/storeController.h"
#include "garage/storeManager.h"
#include "progress/saved_progress.h"
#include "world/Rotator.h"
#include "world/showWithMe.h"

namespace content {

using namespace engine;

namespace {

// Builds the garage as two linked halves: a canvas of pages and buttons, and a 3D showroom hung on
// the main camera, seen through a gap left in the canvas's backdrop. A car's number gives the same
// key to its slot and to its model on the stand, which ties the halves together. storeController
// on the canvas takes the buying and ad buttons, scrollScript on the page view takes paging and
// the back button, and each slot carries a storeManager. Objects are built first, then the
// scripts' fields are filled, then the buttons are bound, and the canvas is hidden last.
constexpr int kCars = 36;
// The page step is half the view's width, so the view is two screens wide: one page a screen.
constexpr float kViewWidth = 2160;
constexpr float kPageWidth = kViewWidth / 2;
constexpr float kViewHeight = 600;

constexpr Color kBackdrop = Color::hex(0x141B30);
constexpr Color kCover = Color::hex(0x10162A, 0.92f);
constexpr Color kNotice = Color::hex(0xC9D4F2);

struct PageSpec {
    int number;
    int first, last;
};
constexpr PageSpec kPages[] = {{1, 1, 9}, {2, 10, 18}, {3, 19, 24}, {4, 25, 30}, {5, 31, 36}};

// The showroom's window in the screen, in reference units: the 3D stand shows through it.
constexpr float kWindowTop = 210, kWindowHeight = 520, kWindowSide = 40;

// The wall behind the stand and its floor, in the stand's frame (the camera looks along +z).
MeshPtr showroomMesh() {
    // Built on the first call and shared by later ones, so a change to the returned mesh would
    // show wherever it is used.
    static MeshPtr cache;
    if (cache) return cache;
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder b(*mesh);
    const Color top = Color::hex(0x1B2442), low = Color::hex(0x34477F);
    // Colours follow the corners in order, low for the bottom pair and top for the upper pair,
    // which shades the wall vertically. It reaches 4 units below the floor, and the floor's far
    // edge meets it at z = 9.
    b.quad({12, -4, 9}, {-12, -4, 9}, {-12, 9, 9}, {12, 9, 9}, low, low, top, top);
    const Color near_ = Color::hex(0x222E52), far_ = Color::hex(0x2E3D6B);
    b.quad({-12, 0, -6}, {-12, 0, 9}, {12, 0, 9}, {12, 0, -6}, near_, far_, far_, near_);
    cache = mesh;
    return cache;
}

// The room is what gets shown and hidden with the garage, while the display is the part
// scrollScript receives to pick a car from.
struct Showroom {
    GameObject* room;
    GameObject* display;  // the turning stand, one car on it per car key
};

// The car display: a turning stand in front of the camera, shown with the garage.
Showroom buildShowroom(Scene& s) {
    GameObject* cam = s.find(engine::kMainCameraName);
    GameObject& room = s.createObject("showroom", cam ? &cam->transform() : nullptr);
    // Up and ahead of the camera, where the window is; tilted so the camera looks down on it.
    room.transform().setLocalPosition({0, 3.9f, 14});
    room.transform().setLocalRotation(Quat::euler(-38, 0, 0));
    room.addComponent<MeshRenderer>().mesh = showroomMesh();
    GameObject& stand = s.createObject(kCarDisplay, &room.transform());
    stand.addComponent<MeshRenderer>().mesh = carStandMesh(3.0f);
    stand.addComponent<Rotator>().speed = 40;
    for (int n = 1; n <= kCars; ++n) {
        GameObject& car = s.createObject(progress::carKey(n), &stand.transform());
        car.transform().setLocalPosition({0, 0.18f, 0});
        car.transform().setLocalRotation(Quat::euler(0, 210, 0));
        car.addComponent<MeshRenderer>().mesh = carMesh(n);
        car.setActive(false);
    }
    room.setActive(false);
    return {&room, &stand};
}

// An image that takes no press, so it can lie over a slot or a button without blocking it.
Image& decor(Scene& s, std::string name, Transform& parent, const Layout& l, Sprite sprite,
             Color color = Color::white()) {
    Image& img = makeImage(s, std::move(name), parent, l, std::move(sprite), color);
    img.raycastTarget = false;
    return img;
}

// Bold text with the same rule: a press on it goes to whatever is underneath.
Text& label(Scene& s, std::string name, Transform& parent, const Layout& l, std::string text,
            float size, Color color = Color::white()) {
    Text& t = makeText(s, std::move(name), parent, l, std::move(text), size, color);
    t.raycastTarget = false;
    t.bold = true;
    return t;
}

// A slot: its own image, then child 0 the selection mark, child 1 the car, child 2 the cover.
void buildSlot(Scene& s, Transform& page, int number, Vec2 at_) {
    Image& slot = makeImage(s, progress::carKey(number), page, at({0.5f, 0.5f}, at_, {280, 185}),
                            {"ui/panel"}, palette::kSlotTile);
    Transform& t = slot.transform();
    decor(s, "mark", t, fill(), {"ui/panel"}, palette::kCoinGold);
    // The car's own model, as on the stand.
    Image& car = decor(s, "car", t, at({0.5f, 0.5f}, {0, 12}, {kCarIconWidth, kCarIconHeight}),
                       {carIconName(number)});
    label(s, "number", car.transform(), at({0.5f, 0}, {0, -14}, {200, 40}), std::to_string(number),
          34, Color::hex(0xFFFFFF, 0.8f));
    Image& cover = decor(s, "lock", t, fill(), {"ui/panel"}, kCover);
    decor(s, "shape", cover.transform(), at({0.5f, 0.5f}, {0, 0}, {150, 120}), {"ui/car"},
          Color::hex(0x3A4670));
    label(s, "what", cover.transform(), at({0.5f, 0.5f}, {0, 0}, {120, 120}), "?", 96,
          Color::hex(0xFFFFFF, 0.85f));
    cover.gameObject().setActive(false);
    slot.gameObject().addComponent<storeManager>();
}

GameObject& buildPage(Scene& s, Transform& container, const PageSpec& p) {
    GameObject& page = makeNode(s, garagePage(p.number), container,
                                at({0.5f, 0.5f}, {0, 0}, {kPageWidth, kViewHeight}));
    int count = p.last - p.first + 1;
    int rows = (count + 2) / 3;
    for (int i = 0; i < count; ++i) {
        int row = i / 3, col = i % 3;
        float y = (static_cast<float>(rows - 1) * 0.5f - static_cast<float>(row)) * 200;
        buildSlot(s, page.transform(), p.first + i, {static_cast<float>(col - 1) * 320, y});
    }
    return page;
}

// A wide button with an icon at its left; its first child is the label it is given.
Button& iconButton(Scene& s, std::string name, Transform& parent, const Layout& l, Sprite face,
                   Sprite icon, Text** caption, std::string text) {
    // Never empty, so the label exists to be filled in later.
    Button& b = makeButton(s, std::move(name), parent, l, std::move(face), Color::white(),
                           text.empty() ? "0" : text, 60);
    if (Transform* c = b.transform().find(kCaption)) {
        auto* rt = c->gameObject().getComponent<RectTransform>();
        rt->setSizeDelta({-130, -20});
        rt->setAnchoredPosition({45, 4});
        Text* t = c->gameObject().getComponent<Text>();
        t->bold = true;
        t->raycastTarget = false;
        if (caption) *caption = t;
    }
    decor(s, "icon", b.transform(), at({0, 0.5f}, {80, 4}, {84, 84}), std::move(icon));
    return b;
}

}  // namespace

GameObject& buildGarage(Scene& s, int sortingOrder, GameObject& homeUi) {
    GameObject& canvas = makeCanvas(s, kStoreCanvas, sortingOrder);
    Transform& c = canvas.transform();
    auto& store = canvas.addComponent<storeController>();
    Ref<storeController> ctrl(store);

    // The backdrop around the showroom's window.
    const float below = 1920 - kWindowTop - kWindowHeight;
    makeImage(s, "background", c, {{0, 0}, {1, 0}, {0, 0}, {0, below}, {0.5f, 0}}, {}, kBackdrop);
    makeImage(s, "backdropTop", c, {{0, 1}, {1, 1}, {0, 0}, {0, kWindowTop}, {0.5f, 1}}, {},
              kBackdrop);
    makeImage(s, "backdropLeft", c,
              {{0, 1}, {0, 1}, {0, -kWindowTop}, {kWindowSide, kWindowHeight}, {0, 1}}, {},
              kBackdrop);
    makeImage(s, "backdropRight", c,
              {{1, 1}, {1, 1}, {0, -kWindowTop}, {kWindowSide, kWindowHeight}, {1, 1}}, {},
              kBackdrop);
    Showroom showroom = buildShowroom(s);
    canvas.addComponent<showWithMe>().target = showroom.room;

    // Top bar: back, heading, balance.
    Button& back = makeButton(s, "backBtn", c, at({0, 1}, {130, -110}, {150, 150}), {"ui/back"},
                              Color::white(), "");
    label(s, "heading", c, at({0.5f, 1}, {0, -110}, {480, 110}), "GARAGE", 80);
    Image& pill = makeImage(s, "garageMoney", c, at({1, 1}, {-200, -110}, {330, 100}), {"ui/pill"},
                            palette::kPanelDark);
    pill.raycastTarget = false;
    Text& money = label(s, kCaption, pill.transform(), at({0.5f, 0.5f}, {42, 0}, {236, 90}), "0",
                        50, palette::kCoinGold);
    decor(s, "coin", pill.transform(), at({0, 0.5f}, {50, 0}, {80, 80}), {"ui/coin"});

    // Title ribbon and page marks between the display and the pages.
    Image& ribbon = decor(s, "ribbon", c, at({0.5f, 1}, {0, -800}, {820, 100}), {"ui/pill"},
                          palette::kPanelDark);
    Text& title = label(s, "lableText", ribbon.transform(), fill(8), "BUY  FROM  MONEY", 58);
    GameObject& marks = makeNode(s, "pageMarks", c, at({0.5f, 1}, {0, -880}, {400, 60}));
    for (int k = 0; k < 5; ++k)
        decor(s, "mark" + std::to_string(k + 1), marks.transform(),
              at({0.5f, 0.5f}, {static_cast<float>(k - 2) * 70, 0}, {26, 26}), {"ui/pageDot"});

    // The page view: a scroll view twice the screen's width, its content holding the pages.
    Image& view = makeImage(s, "pageView", c, at({0.5f, 1}, {0, -1205}, {kViewWidth, kViewHeight}),
                            {}, Color{1, 1, 1, 0});
    view.raycastTarget = false;
    GameObject& container = makeNode(s, "Content", view.transform(), {});
    auto* crt = container.getComponent<RectTransform>();
    crt->setAnchors({0.5f, 0}, {0.5f, 1});
    crt->setSizeDelta({kViewWidth * 2.5f, 0});  // laid out again each time the garage opens
    for (const PageSpec& p : kPages) buildPage(s, container.transform(), p);
    auto& scroll = view.gameObject().addComponent<ScrollRect>();
    scroll.content = crt;
    auto& pages = view.gameObject().addComponent<scrollScript>();

    // What each page offers, under its slots; only the current page's is shown.
    GameObject& pageObjs = makeNode(s, "pageObjs", c, at({0.5f, 0}, {0, 300}, {1080, 220}));
    Transform& po = pageObjs.transform();
    std::vector<GameObject*> objs;
    for (int k = 0; k < 5; ++k)
        objs.push_back(&makeNode(s, "pageObj" + std::to_string(k + 1), po, fill()));

    Text *price1 = nullptr, *price2 = nullptr, *payout1 = nullptr, *payout2 = nullptr;
    Button& buyA =
        iconButton(s, "dlrBasedBtnA", objs[0]->transform(), at({0.5f, 0.5f}, {-250, 0}, {470, 170}),
                   {"ui/buttonGreen"}, {"ui/coin"}, &price1, "");
    Button& moneyA =
        iconButton(s, "moneyAdBtn", objs[0]->transform(), at({0.5f, 0.5f}, {250, 0}, {470, 170}),
                   {"ui/buttonBlue"}, {"ui/ad"}, &payout1, "");
    Button& buyB =
        iconButton(s, "dlrBasedBtnB", objs[1]->transform(), at({0.5f, 0.5f}, {-250, 0}, {470, 170}),
                   {"ui/buttonGreen"}, {"ui/coin"}, &price2, "");
    Button& moneyB =
        iconButton(s, "moneyAdBtn", objs[1]->transform(), at({0.5f, 0.5f}, {250, 0}, {470, 170}),
                   {"ui/buttonBlue"}, {"ui/ad"}, &payout2, "");
    for (Button* b : {&buyA, &buyB, &moneyA, &moneyB})
        label(s, "hint", b->transform(), at({0.5f, 0}, {0, -36}, {460, 50}),
              b == &buyA || b == &buyB ? "RANDOM CAR" : "FREE DOLLARS", 36, kNotice);
    label(s, "giftNote", objs[2]->transform(), fill(40), "WIN THESE IN THE DAILY GIFT !", 48,
          kNotice);
    Button& adBuy = iconButton(s, "adBasedUnlockBtn", objs[3]->transform(),
                               at({0.5f, 0.5f}, {0, 0}, {620, 170}), {"ui/buttonPurple"}, {"ui/ad"},
                               nullptr, "UNLOCK");
    Text& notice = label(s, "UnlockBasedText", objs[4]->transform(), fill(30), "", 48, kNotice);

    // Fields.
    store.UnlockBasedText = &notice;
    store.needDlrTxt1 = price1;
    store.needDlrTxt2 = price2;
    store.adDlrTxt1 = payout1;
    store.adDlrTxt2 = payout2;
    store.adBasedUnlockBtn = &adBuy.gameObject();
    store.dlrBasedBtnA = &buyA.gameObject();
    store.dlrBasedBtnB = &buyB.gameObject();
    store.backBtn = &back.gameObject();
    store.moneyTxt = &money;

    pages.unselectedPage = {"ui/pageDot"};
    pages.selectedPage = {"ui/pageDotOn"};
    pages.pageSelectionIcons = &marks;
    pages.lableText = &title;
    pages.citiParent = s.find(kCityParent);
    pages.homeUi = &homeUi;
    pages.storeCanvas = &canvas;
    pages.carDisplayParent = showroom.display;
    pages.pageObjs = &pageObjs;

    // Bindings.
    Ref<scrollScript> pageView(pages);
    auto bind = [ctrl](Button& b, void (storeController::*op)()) {
        b.addListener([ctrl, op] {
            if (storeController* sc = ctrl.get()) (sc->*op)();
        });
    };
    bind(buyA, &storeController::randomUnlockFromDollar);
    bind(buyB, &storeController::randomUnlockFromDollar);
    bind(adBuy, &storeController::watchVidToUnlock);
    bind(moneyA, &storeController::watchRewardAdForDollar);
    bind(moneyB, &storeController::watchRewardAdForDollar);
    back.addListener([pageView] {
        if (scrollScript* v = pageView.get()) v->backBtn();
    });

    // A car won by the roulette is cheered over its slot, drawn over everything else here.
    auto& cheer = canvas.addComponent<WonCarCheer>();
    cheer.store = ctrl;
    cheer.burst = &addWonCarBurst(s, c);

    canvas.setActive(false);
    return canvas;
}

}  // namespace content
