/*
 * Draws the adverts: a full-screen overlay with countdown and close button, and the banner strip
 * with the view that controls it. showOverlay() builds the object tree, after which AdOverlay's
 * per-frame update reports the reward and presses the close button for an automatic viewer;
 * close() removes the tree and tells the advert. Banner loads finish on the network thread and set
 * a flag under the mutex, and refresh(), run each frame by the strip's object, turns the strip on
 * once it is both loaded and asked for. Events go out through the network's queue, not directly
 * from the interface code.
 */
#include "adnet/overlay.h"

#include <cmath>
#include <string>

#include "adnet/ad_network.h"
#include "adnet/banner_view.h"
#include "adnet/full_screen_ad.h"
#include "engine/engine.h"
#include "engine/math/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/services/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace adnet {

using engine::Color;
using engine::createRectObject;
using engine::GameObject;
using engine::Vec2;

namespace {

const Color kBackdrop = Color::hex(0x101418, 0.96f);
const Color kCard = Color::hex(0xF4F1E8);
const Color kBadge = Color::hex(0xF2C230);
const Color kInk = Color::hex(0x202428);
const Color kCloseFill = Color::hex(0x3A3F45);

engine::Text& label(GameObject& o, std::string text, float size, Color color) {
    auto& t = o.addComponent<engine::Text>();
    t.setText(std::move(text));
    t.fontSize = size;
    t.setColor(color);
    t.raycastTarget = false;
    return t;
}

engine::Image& fillColour(GameObject& o, Color color) {
    auto& img = o.addComponent<engine::Image>();
    img.setColor(color);
    return img;
}

// Runs one advert on screen: its countdown, the headless viewer, and the close.
class AdOverlay final : public engine::Behaviour {
public:
    std::weak_ptr<AdNetwork> network;
    // A strong reference: the advert lives while it is on screen, even if the game drops its own
    // pointer.
    std::shared_ptr<FullScreenAd> ad;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Text> countdown;
    // Reading of the network's clock at opening. Elapsed time is measured against it, so in Frames
    // pace the advert moves on only with advance().
    double shownAt = 0;
    bool rewarded = false;
    bool rewardPaid = false;
    bool closed = false;

    void update() override {
        auto net = network.lock();
        if (!net || closed) return;
        const Timings& t = net->timings();
        double elapsed = net->now() - shownAt;
        // Handled before the viewer's leaving below, so with the default timings a frame that
        // jumps from 4 to 6 seconds still pays before a WatchToEnd close.
        if (rewarded && !rewardPaid) {
            double left = t.rewardCountdown - elapsed;
            if (left <= 0) {
                rewardPaid = true;
                if (countdown) countdown->setText("Reward earned");
                ad->viewerEarnedReward();
            } else if (countdown) {
                // Rounded up: with a 5 second countdown and 3.2 elapsed, 1.8 are left and the text
                // reads "Reward in 2", so it does not reach 0 before the reward is paid.
                countdown->setText("Reward in " +
                                   std::to_string(static_cast<int>(std::ceil(left))));
            }
        }
        // A rewarded advert stays half a second past its countdown, 5.5 seconds by default, so the
        // reward falls due before the viewer leaves.
        double runFor = ad->format() == Format::Interstitial ? t.interstitialRun
                        : ad->format() == Format::AppOpen    ? t.appOpenRun
                                                             : t.rewardCountdown + 0.5;
        Viewer viewer = net->viewer();
        // Person and NeverClose match neither case, so the overlay waits for a real press.
        // CloseEarly leaves at 1 second by default, ahead of the 5 second reward.
        bool leave = (viewer == Viewer::WatchToEnd && elapsed >= runFor) ||
                     (viewer == Viewer::CloseEarly && elapsed >= t.closeEarlyAfter);
        if (leave && closeButton) closeButton->click();  // the same path as a tap on it
    }

    void close() {
        // The flag keeps a second press from reporting the close twice, and update() stops on it
        // too.
        if (closed) return;
        closed = true;
        scene().destroy(gameObject());
        ad->viewerClosed();
    }
};

// Keeps the banner strip's look in step with its view.
class BannerStrip final : public engine::Behaviour {
public:
    std::weak_ptr<BannerView> view;
    void update() override {
        if (auto v = view.lock()) v->refresh();
    }
};

}  // namespace

void showOverlay(AdNetwork& network, std::shared_ptr<FullScreenAd> ad) {
    engine::Scene& s = network.engine().scene();
    engine::Scene::BuildScope scope(s);
    GameObject& root = s.createObject(kOverlayName);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.sortingOrder = kOverlaySortingOrder;
    // On a phone the advert is a window of its own: the game never feels a tap on it.
    canvas.capturesPointer = true;
    s.dontDestroyOnLoad(root);
    auto& overlay = root.addComponent<AdOverlay>();
    overlay.network = network.weak_from_this();
    overlay.ad = ad;
    overlay.shownAt = network.now();
    overlay.rewarded = ad->format() == Format::Rewarded;

    // The whole advert is one big target: a tap anywhere but the close button is a click.
    GameObject& backdrop = createRectObject(s, "advert", &root.transform(), {0, 0}, {1, 1}, {}, {});
    fillColour(backdrop, kBackdrop);
    backdrop.addComponent<engine::Button>().addListener([ad] { ad->viewerClicked(); });

    GameObject& card = createRectObject(s, "card", &backdrop.transform(), {0.5f, 0.5f},
                                        {0.5f, 0.5f}, {0, 0}, {900, 1200});
    // The card and its badge let the pointer through, so that a press on them lands on the
    // backdrop's button.
    fillColour(card, kCard).raycastTarget = false;
    GameObject& badge = createRectObject(s, "badge", &card.transform(), {0, 1}, {0, 1}, {30, -30},
                                         {220, 80}, {0, 1});
    fillColour(badge, kBadge).raycastTarget = false;
    GameObject& badgeText = createRectObject(s, "Text", &badge.transform(), {0, 0}, {1, 1}, {}, {});
    label(badgeText, "Test Ad", 48, kInk).bold = true;
    GameObject& title = createRectObject(s, "title", &card.transform(), {0.5f, 1}, {0.5f, 1},
                                         {0, -300}, {820, 140});
    label(title, "House advert", 84, kInk).bold = true;
    GameObject& body = createRectObject(s, "body", &card.transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {0, 40}, {820, 300});
    label(body, "This is a test advert from the ad network. Nothing is sold here.", 52, kInk);
    if (overlay.rewarded) {
        GameObject& count = createRectObject(s, kCountdownName, &card.transform(), {0.5f, 0},
                                             {0.5f, 0}, {0, 160}, {820, 120});
        overlay.countdown = &label(count, "", 64, kInk);
    }

    GameObject& close = createRectObject(s, kCloseButtonName, &root.transform(), {1, 1}, {1, 1},
                                         {-90, -90}, {130, 130});
    fillColour(close, kCloseFill);
    auto& button = close.addComponent<engine::Button>();
    engine::Ref<AdOverlay> self(&overlay);
    button.addListener([self] {
        if (self) self->close();
    });
    overlay.closeButton = &button;
    GameObject& cross = createRectObject(s, "Text", &close.transform(), {0, 0}, {1, 1}, {}, {});
    label(cross, "X", 72, Color::white()).bold = true;
}

// --- BannerView ------------------------------------------------------------------------

std::shared_ptr<BannerView> BannerView::create(AdNetwork& network, const std::string& unitId,
                                               AdSize size, AdPosition position) {
    // Done in two steps because weak_from_this() is still empty inside the constructor, and
    // build() needs it for the strip's behaviour and its button.
    std::shared_ptr<BannerView> view(new BannerView(network, unitId, size, position));
    view->build(network);
    return view;
}

BannerView::BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position)
    : network_(network.weak_from_this()),
      unitId_(std::move(unitId)),
      size_(size),
      position_(position) {}

BannerView::~BannerView() = default;

void BannerView::build(AdNetwork& network) {
    engine::Scene& s = network.engine().scene();
    const engine::Screen& screen = network.engine().screen();
    engine::Scene::BuildScope scope(s);
    GameObject& root = s.createObject(kBannerName);
    auto& canvas = root.addComponent<engine::Canvas>();
    canvas.sortingOrder = kBannerSortingOrder;
    canvas.capturesPointer = true;
    s.dontDestroyOnLoad(root);
    root.addComponent<BannerStrip>().view = weak_from_this();
    // The size is in pixels; the strip lays out in the canvas's reference units.
    float perUnit = canvas.scaleFactor(screen.width(), screen.height());
    Vec2 size{static_cast<float>(size_.width) / perUnit,
              static_cast<float>(size_.height) / perUnit};
    // Anchor and pivot share this edge, so the strip lies against it and extends inwards. Every
    // position other than Bottom goes to the top.
    float edge = position_ == AdPosition::Bottom ? 0.0f : 1.0f;
    GameObject& strip = createRectObject(s, "strip", &root.transform(), {0.5f, edge}, {0.5f, edge},
                                         {}, size, {0.5f, edge});
    fillColour(strip, kCard);
    // The whole strip is the advert's link.
    strip.addComponent<engine::Button>().addListener([weak = weak_from_this()] {
        auto self = weak.lock();
        auto network = self ? self->network_.lock() : nullptr;
        if (network) network->post(0, [self] { self->onAdClicked.raise(); });
    });
    GameObject& badge = createRectObject(s, "badge", &strip.transform(), {0, 0.5f}, {0, 0.5f},
                                         {20, 0}, {180, size.y * 0.6f}, {0, 0.5f});
    fillColour(badge, kBadge).raycastTarget = false;
    label(createRectObject(s, "Text", &badge.transform(), {0, 0}, {1, 1}, {}, {}), "Test Ad", 36,
          kInk);
    label(createRectObject(s, "title", &strip.transform(), {0, 0}, {1, 1}, {120, 0}, {-260, 0}),
          "House advert banner", 40, kInk);
    // Only the strip is switched off. The root stays active, so BannerStrip goes on calling
    // refresh() and can turn the strip on.
    strip.setActive(false);
    object_ = &root;
    content_ = &strip;
}

void BannerView::loadAd(const AdRequest& request) {
    auto network = network_.lock();
    if (!network) return;
    AdNetwork::LoadPlan plan = network->planLoad(Format::Banner, unitId_, request);
    network->post(plan.latency, [self = shared_from_this(), plan] {
        // A failed load leaves loaded_ and response_ as they were, so an advert from an earlier
        // load stays up.
        if (!plan.fills) {
            self->onBannerAdLoadFailed.raise(plan.error);
            return;
        }
        {
            // Released before the event is raised, so a handler may call loaded() or
            // responseInfo(), which take the same mutex.
            std::lock_guard lock(self->mutex_);
            self->loaded_ = true;
            self->response_ = plan.response;
        }
        self->onBannerAdLoaded.raise();
    });
}

void BannerView::show() {
    // May come before the load completes: refresh() then draws nothing, and the strip appears on a
    // later frame once loaded_ is set.
    visible_ = true;
    refresh();
}

void BannerView::hide() {
    visible_ = false;
    refresh();
}

void BannerView::destroy() {
    if (GameObject* o = object_.get()) o->scene().destroy(*o);
    // With content_ empty, refresh() returns at once, so a later show() or a load that finishes
    // afterwards draws nothing.
    object_.reset();
    content_.reset();
}

ResponseInfo BannerView::responseInfo() const {
    std::lock_guard lock(mutex_);
    return response_;
}

bool BannerView::loaded() const {
    std::lock_guard lock(mutex_);
    return loaded_;
}

void BannerView::refresh() {
    GameObject* strip = content_.get();
    if (!strip) return;
    bool draw = visible_ && loaded();
    if (strip->activeSelf() != draw) strip->setActive(draw);
    if (draw && !counted_) {
        // Set once and not reset: hiding and showing again adds no second impression.
        counted_ = true;
        if (auto network = network_.lock()) {
            network->countShown(Format::Banner);
            network->post(0, [self = shared_from_this()] { self->onAdImpressionRecorded.raise(); });
        }
    }
}

}  // namespace adnet
