// Short-lived effects: the crash bursts, the "+20" label of a money pickup, the reaction face,
// the no-network toast and the burst of dollars of a rewarded advert.

#include "content/effects.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/palette.h"
#include "content/ui_kit.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/services/random.h"
#include "engine/ui/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/dollarMover.h"
#include "game/emojiFollow.h"
#include "world/destroyMe.h"

namespace content {

using namespace engine;

namespace {

// A unit cube centred on its origin, one colour, flat faces.
MeshPtr cube(Color color) {
    auto mesh = std::make_shared<Mesh>();
    const std::array<Vec3, 6> normals = {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0},
                                         Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}};
    for (Vec3 n : normals) {
        // Two axes across the face, ordered so the corners run counter-clockwise from outside.
        Vec3 u = n.y != 0 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        Vec3 v = Vec3::cross(n, u);
        Vec3 c = n * 0.5f;
        uint32_t base = static_cast<uint32_t>(mesh->vertices.size());
        for (Vec3 corner : {c - u * 0.5f - v * 0.5f, c + u * 0.5f - v * 0.5f,
                            c + u * 0.5f + v * 0.5f, c - u * 0.5f + v * 0.5f})
            mesh->vertices.push_back({corner, n, color});
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh->indices.push_back(base + i);
    }
    return mesh;
}

// Scattered pieces and a flat flash where two bodies met.
GameObject& debrisBurst(Scene& s, std::string name, int pieces, float spread) {
    static const MeshPtr debris = cube(Color::hex(0x3B3F4A));
    static const MeshPtr spark = cube(Color::hex(0xFF9F1C));
    GameObject& root = s.createObject(std::move(name));
    GameObject& flash = s.createObject("flash", &root.transform());
    flash.transform().setLocalPosition({0, 0.8f, 0});
    flash.transform().setLocalScale({spread, 0.15f, spread});
    flash.addComponent<MeshRenderer>().mesh = spark;
    for (int i = 0; i < pieces; ++i) {
        GameObject& piece = s.createObject("debris", &root.transform());
        float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(pieces);
        float reach = spread * Random::range(0.4f, 0.8f);
        piece.transform().setLocalPosition(
            {std::cos(angle) * reach, Random::range(0.3f, 1.6f), std::sin(angle) * reach});
        piece.transform().setLocalEulerAngles({Random::range(0.0f, 90.0f),
                                               Random::range(0.0f, 90.0f), 0});
        float size = Random::range(0.25f, 0.5f);
        piece.transform().setLocalScale({size, size, size});
        piece.addComponent<MeshRenderer>().mesh = i % 3 == 0 ? spark : debris;
    }
    return root;
}

}  // namespace

void registerEffects(Engine& engine) {
    // The car's crash burst is removed by the car that made it.
    engine.resources().add(kCrashEffect, [](Scene& s) -> GameObject& {
        return debrisBurst(s, "crashEffect", 9, 2.5f);
    });
    // A knock between vehicles clears itself away.
    engine.resources().add(kSubCrashEffect, [](Scene& s) -> GameObject& {
        GameObject& o = debrisBurst(s, "subCrashEffect", 5, 1.5f);
        o.addComponent<destroyMe>().deathtimer = 1.5f;
        return o;
    });
    // A face that pops up over a car and follows it.
    engine.resources().add("emoji", [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("emoji");
        auto& rt = o.addComponent<RectTransform>();
        rt.setSizeDelta({kFaceSize, kFaceSize});
        auto& face = o.addComponent<Image>();
        face.setSprite({"ui/faceHappy1"});
        face.raycastTarget = false;
        o.addComponent<emojiFollow>();
        return o;
    });
    // A toast; its first child carries the message.
    engine.resources().add("AlertText", [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("AlertText");
        auto& rt = o.addComponent<RectTransform>();
        rt.setSizeDelta({860, 130});
        auto& back = o.addComponent<Image>();
        back.setSprite({"ui/pill"});
        back.setColor(palette::kPanelDark);
        back.raycastTarget = false;
        GameObject& label = s.createObject("Text", &o.transform());
        auto& lrt = label.addComponent<RectTransform>();
        lrt.setAnchors({0, 0}, {1, 1});
        lrt.setSizeDelta({-40, -20});
        Text& t = label.addComponent<Text>();
        t.fontSize = 56;
        t.bold = true;
        t.raycastTarget = false;
        return o;
    });
    // Dollars flung out from the reward, then flying into the balance. The root has no layout
    // of its own, so the dollars lay out on whatever popup holds it.
    engine.resources().add("dollarrBurst", [](Scene& s) -> GameObject& {
        GameObject& o = s.createObject("dollarrBurst");
        for (int i = 0; i < kBurstDollars; ++i) {
            GameObject& d = s.createObject("dollar", &o.transform());
            auto& rt = d.addComponent<RectTransform>();
            rt.setSizeDelta({90, 90});
            rt.setAnchoredPosition(
                {Random::range(-60.0f, 60.0f), -130 + Random::range(-30.0f, 30.0f)});
            auto& img = d.addComponent<Image>();
            img.setSprite({"ui/dollar"});
            img.raycastTarget = false;
            d.addComponent<dollarMover>();
        }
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
