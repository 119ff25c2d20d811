// Short-lived effects: the crash bursts and the "+20" label of a money pickup.

#include "content/effects.h"

#include "content/palette.h"
#include "content/ui_kit.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/animator.h"
#include "engine/ui/rect_transform.h"
#include "world/destroyMe.h"

namespace content {

using namespace engine;

void registerEffects(Engine& engine) {
    // The car's crash burst is removed by the car that made it.
    engine.resources().add(kCrashEffect, [](Scene& s) -> GameObject& {
        return s.createObject("crashEffect");
    });
    // A knock between vehicles clears itself away.
    engine.resources().add(kSubCrashEffect, [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("subCrashEffect");
        o.addComponent<destroyMe>().deathtimer = 1.5f;
        return o;
    });
    engine.resources().add("twentyText", [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("twentyText");
        auto& rt = o.addComponent<RectTransform>();
        rt.setSizeDelta({260, 110});
        Text& t = o.addComponent<Text>();
        t.setText("+20");
        t.fontSize = 80;
        t.bold = true;
        t.setColor(palette::kCoinGold);
        auto& anim = o.addComponent<Animator>();
        anim.clip = AnimatorClip::Bob;
        return o;
    });
}

}  // namespace content
