#include "content/ads_content.h"

#include "ads/AdWaiter.h"
#include "ads/AdmobManager.h"
#include "ads/AdsManager.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace content {

void buildAds(engine::Scene& s) {
    engine::GameObject& ads = s.createObject("AdsManager");
    // The adapter first: it registers itself before the facade's start needs it.
    ads.addComponent<AdmobManager>();
    ads.addComponent<AdsManager>();
    s.createObject("AdWaiter").addComponent<AdWaiter>();
}

}  // namespace content
