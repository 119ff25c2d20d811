#pragma once
// BannerView: a strip at the top or bottom of the screen that loads one advert and shows it
// while shown. An interface object of its own, kept through scene loads. Like the package's
// own view on a phone, it keeps its taps: a press on the strip is a click on the advert and
// reaches nothing behind it. Create, show, hide
// and destroy on the main thread; its load events arrive on the network thread.

#include <memory>
#include <mutex>
#include <string>

#include "adnet/ad_network.h"
#include "adnet/types.h"
#include "engine/scene/ref.h"

namespace engine {
class GameObject;
}

namespace adnet {

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    static std::shared_ptr<BannerView> create(AdNetwork& network, const std::string& unitId,
                                              AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Event<> onBannerAdLoaded;
    Event<AdError> onBannerAdLoadFailed;
    Event<> onAdImpressionRecorded;
    Event<> onAdClicked;

    void loadAd(const AdRequest& request);
    void show();
    void hide();
    /// Takes the strip off the screen for good.
    void destroy();

    /// Empty until an advert has loaded.
    ResponseInfo responseInfo() const;
    AdSize size() const { return size_; }
    bool loaded() const;
    /// Asked to show (it draws once it has an advert too).
    bool visible() const { return visible_; }
    /// The strip's interface object; empty once destroyed.
    engine::GameObject* object() const { return object_.get(); }

    /// Called each frame by the strip's object: shows it when it is both visible and loaded.
    void refresh();

private:
    BannerView(AdNetwork& network, std::string unitId, AdSize size, AdPosition position);
    void build(AdNetwork& network);

    std::weak_ptr<AdNetwork> network_;
    const std::string unitId_;
    const AdSize size_;
    const AdPosition position_;
    engine::Ref<engine::GameObject> object_;
    engine::Ref<engine::GameObject> content_;
    bool visible_ = false;  // main thread only
    bool counted_ = false;  // main thread only
    mutable std::mutex mutex_;
    bool loaded_ = false;
    ResponseInfo response_;
};

}  // namespace adnet
