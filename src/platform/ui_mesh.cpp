#include "platform/ui_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/render/sprite_art.h"
#include "engine/scene/game_object.h"
#include "engine/services/log.h"
#include "engine/ui/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/font.h"

namespace platform {

using engine::Color;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// p' = (a x + c y + e, b x + d y + f), in canvas units.
struct UiMesh::Affine {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    Vec2 operator()(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // This after `inner`.
    Affine after(const Affine& in) const {
        return {a * in.a + c * in.b, b * in.a + d * in.b,     a * in.c + c * in.d,
                b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f};
    }
};

namespace {
using Affine = UiMesh::Affine;

// The animator's effect about the element's pivot: pulse, then clockwise spin, then bob.
Affine effectOf(const engine::Animator& an, Vec2 pivot) {
    float s = an.pulseScale() * an.popScale();
    float rad = -an.spinDegrees() * kPi / 180.0f;  // clockwise on a y-up screen
    float cs = std::cos(rad) * s, sn = std::sin(rad) * s;
    Affine m{cs, sn, -sn, cs, 0, 0};
    Vec2 moved = m(pivot);
    m.e = pivot.x - moved.x;
    m.f = pivot.y - moved.y + an.bobOffset();
    return m;
}

struct Item {
    const engine::GameObject* object;
    const engine::Canvas* canvas;
    Affine effect;
    float opacity;  // an entering fade of it or of a parent
    bool scaling;   // a pulse or a pop of it or of a parent changes its size now
};

void collect(const engine::GameObject& o, const engine::Canvas* canvas, Affine effect,
             float opacity, bool scaling, int w, int h, std::vector<Item>& out) {
    if (!o.activeSelf()) return;
    if (const auto* own = o.getComponent<engine::Canvas>()) canvas = own;
    if (canvas) {
        const auto* an = o.getComponent<engine::Animator>();
        const auto* rt = o.getComponent<engine::RectTransform>();
        if (an && rt && an->clip != engine::AnimatorClip::None) {
            Rect r = rt->canvasRect(w, h);
            Vec2 pivot{r.x + r.width * rt->pivot().x, r.y + r.height * rt->pivot().y};
            effect = effect.after(effectOf(*an, pivot));
            opacity *= an->fade();
            scaling = scaling || an->scaling();
        }
        out.push_back({&o, canvas, effect, opacity, scaling});
    }
    for (const engine::Transform* child : o.transform().children())
        collect(child->gameObject(), canvas, effect, opacity, scaling, w, h, out);
}

uint8_t channel(float v) {
    // The added half rounds to the nearest byte, so 0.5 becomes 128.
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Decodes UTF-8; a broken sequence reads as '?'.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The leading bits give the number of continuation bytes, 0 to 3; -1 marks a byte that
        // cannot start a character.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The last byte of the sequence, at i + extra, must lie inside the string. The added 1 for
        // a single byte keeps that test from rejecting the final ASCII character.
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            out.push_back('?');
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for one, two or three
        // continuation bytes. For C3 A9 that is 3, then 3 * 64 + 41 = 233, the letter é.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(ok ? cp : U'?');
        // After a broken sequence only the lead byte is skipped, so a valid character right behind
        // it is still read.
        i += ok ? extra + 1 : 1;
    }
    return out;
}

}  // namespace

// Emits triangles for one item, mapping canvas units to screen pixels.
struct UiMesh::Builder {
    std::vector<UiVertex>& out;
    Affine toScreen;  // the item's effect, then the canvas scale
    uint8_t r, g, b, a;

    void vertex(Vec2 p, float u, float v) {
        Vec2 s = toScreen(p);
        out.push_back({s.x, s.y, u, v, r, g, b, a});
    }
    void tri(Vec2 p0, Vec2 t0, Vec2 p1, Vec2 t1, Vec2 p2, Vec2 t2) {
        vertex(p0, t0.x, t0.y);
        vertex(p1, t1.x, t1.y);
        vertex(p2, t2.x, t2.y);
    }
    // An axis-aligned quad from (x0, y0) to (x1, y1), bottom-left to top-right, with the
    // atlas coordinates of its left, right, bottom and top edges.
    void quad(float x0, float y0, float x1, float y1, float uL, float uR, float vB, float vT) {
        if (x1 <= x0 || y1 <= y0) return;
        tri({x0, y0}, {uL, vB}, {x1, y0}, {uR, vB}, {x1, y1}, {uR, vT});
        tri({x0, y0}, {uL, vB}, {x1, y1}, {uR, vT}, {x0, y1}, {uL, vT});
    }
    // The same quad coloured by its corners (top-left, top-right, bottom-left, bottom-right,
    // straight alpha), times the builder's colour; no atlas.
    void plainQuad(float x0, float y0, float x1, float y1, const uint8_t (&corner)[4][4]) {
        if (x1 <= x0 || y1 <= y0) return;
        auto at = [&](Vec2 p, const uint8_t* c) {
            Vec2 s = toScreen(p);
            auto times = [](uint8_t x, uint8_t y) {
                return static_cast<uint8_t>((x * y + 127) / 255);
            };
            out.push_back(
                {s.x, s.y, 0, 0, times(c[0], r), times(c[1], g), times(c[2], b), times(c[3], a)});
        };
        const uint8_t *tl = corner[0], *tr = corner[1], *bl = corner[2], *br = corner[3];
        at({x0, y0}, bl);
        at({x1, y0}, br);
        at({x1, y1}, tr);
        at({x0, y0}, bl);
        at({x1, y1}, tr);
        at({x0, y1}, tl);
    }
};

UiMesh::UiMesh(UiAtlas& atlas, Font* regular, Font* bold)
    : atlas_(atlas), regular_(regular), bold_(bold ? bold : regular) {}

const UiMesh::CachedSprite* UiMesh::sprite(engine::Engine& engine, const std::string& name) {
    if (name.empty()) return nullptr;
    CachedSprite& c = sprites_[name];
    engine::SpriteArt& art = engine.spriteArt();
    const engine::SpritePixels* px = art.find(name);
    if (px != c.pixels) {
        c.pixels = px;
        c.packed = false;
        if (px) px = art.pixels(name);
        const bool whole = px && px->whole();
        if (whole) {
            if (auto region = atlas_.add(px->width, px->height, px->rgba.data())) {
                c.region = *region;
                c.packed = true;
                c.slices = px->border > 0 ? planSlices(*px) : SlicePlan{};
                art.letGo(name);  // the atlas has them now
            } else {
                // Only a picture larger than a whole atlas page gets here.
                engine.log().error(
                    "sprite " + name + " (" + std::to_string(px->width) + " x " +
                    std::to_string(px->height) + ") is larger than an interface atlas page of " +
                    std::to_string(atlas_.pageSize()) + " pixels: it draws as a plain rectangle");
            }
        }
    }
    return c.packed ? &c : nullptr;
}

void UiMesh::usePage(int page) {
    const int at = static_cast<int>(vertices_.size());
    if (!batches_.empty()) {
        UiBatch& last = batches_.back();
        if (last.page == page) return;
        last.count = at - last.first;
        if (last.count == 0) {
            last.page = page;
            return;
        }
    }
    batches_.push_back({page, UiFill::Filtered, at, 0});
}

void UiMesh::build(engine::Engine& engine, int width, int height) {
    vertices_.clear();
    particleLayers_.clear();
    batches_.clear();
    plainRuns_.clear();
    fallbacks_ = 0;
    const std::vector<std::string>& painted = engine.spriteArt().painted();
    if (packedUpTo_ > painted.size()) packedUpTo_ = 0;  // pictures were replaced
    for (; packedUpTo_ < painted.size(); ++packedUpTo_) sprite(engine, painted[packedUpTo_]);
    std::vector<Item> items;
    for (const engine::GameObject* root : engine.scene().roots())
        collect(*root, nullptr, {}, 1.0f, false, width, height, items);
    std::stable_sort(items.begin(), items.end(), [](const Item& x, const Item& y) {
        return x.canvas->sortingOrder < y.canvas->sortingOrder;
    });

    for (const Item& item : items) {
        const auto* rt = item.object->getComponent<engine::RectTransform>();
        if (!rt) continue;
        const Rect rect = rt->canvasRect(width, height);
        const float scale = item.canvas->scaleFactor(width, height);
        const Affine toScreen = Affine{scale, 0, 0, scale, 0, 0}.after(item.effect);
        if (rect.width <= 0 || rect.height <= 0) {
            addParticleLayer(*item.object, toScreen);  // an emitter needs no size
            continue;
        }

        for (const auto& component : item.object->components()) {
            auto* graphic = dynamic_cast<const engine::Graphic*>(component.get());
            if (!graphic || !graphic->isActiveAndEnabled()) continue;
            const Color col = graphic->color();
            if (col.a <= 0 || item.opacity <= 0) continue;
            opacity_ = item.opacity;
            if (auto* image = dynamic_cast<const engine::Image*>(graphic)) {
                Builder b{vertices_,      toScreen,       channel(col.r),
                          channel(col.g), channel(col.b), channel(col.a * opacity_)};
                addImage(engine, *image, rect, b);
            } else if (auto* text = dynamic_cast<const engine::Text*>(graphic)) {
                addText(*text, rect, toScreen, item.scaling, engine.log());
            }
        }
        addParticleLayer(*item.object, toScreen);
    }
    if (!batches_.empty())
        batches_.back().count = static_cast<int>(vertices_.size()) - batches_.back().first;
    std::erase_if(batches_, [](const UiBatch& b) { return b.count == 0; });
    cutByFill();
    // Page pixels to texture coordinates, now that this build's pictures are all packed and
    // each page's height is what its texture will have.
    for (const UiBatch& b : batches_) {
        const float su = 1.0f / static_cast<float>(atlas_.pageSize());
        const float sv = 1.0f / static_cast<float>(atlas_.pageHeight(b.page));
        for (int i = b.first; i < b.first + b.count; ++i) {
            vertices_[static_cast<size_t>(i)].u *= su;
            vertices_[static_cast<size_t>(i)].v *= sv;
        }
    }
}

namespace {
// Two triangles that put the atlas on the screen texel for texel, each on a whole pixel, so
// that every pixel samples a texel's centre: (x0, y0) (x1, y0) (x1, y1), (x0, y0) (x1, y1)
// (x0, y1), atlas rows running down as the screen runs up. Atlas coordinates are in page
// pixels still.
bool exactQuad(const UiVertex* q) {
    auto same = [](const UiVertex& a, const UiVertex& b) {
        return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v;
    };
    auto whole = [](float f) { return f == std::floor(f); };
    const UiVertex &bl = q[0], &br = q[1], &tr = q[2], &tl = q[5];
    if (!same(q[3], bl) || !same(q[4], tr)) return false;
    if (br.y != bl.y || tr.x != br.x || tl.x != bl.x || tl.y != tr.y) return false;
    if (br.v != bl.v || tr.u != br.u || tl.u != bl.u || tl.v != tr.v) return false;
    const float w = br.x - bl.x, h = tl.y - bl.y;
    return w > 0 && h > 0 && br.u - bl.u == w && bl.v - tl.v == h && whole(bl.x) && whole(bl.y) &&
           whole(bl.u) && whole(tl.v);
}
}  // namespace

void UiMesh::cutByFill() {
    // The pieces: a quad drawn texel for texel, a triangle filtered, a plain quad.
    struct Piece {
        size_t from, to;
        int page;
        UiFill fill;
        float x0, y0, x1, y1;  // its bounds on the screen
    };
    std::vector<Piece> pieces;
    size_t run = 0;
    for (const UiBatch& b : batches_) {
        const size_t end = static_cast<size_t>(b.first + b.count);
        for (size_t at = static_cast<size_t>(b.first); at < end;) {
            while (run < plainRuns_.size() && plainRuns_[run].second <= at) ++run;
            const bool plain = run < plainRuns_.size() && plainRuns_[run].first <= at;
            const size_t next =
                run < plainRuns_.size() ? std::min(end, plainRuns_[run].first) : end;
            UiFill fill = UiFill::Filtered;
            size_t to = std::min(next, at + 3);
            if (plain) {
                fill = UiFill::Plain;
                to = std::min({end, plainRuns_[run].second, at + 6});
            } else if (at + 6 <= next && exactQuad(&vertices_[at])) {
                fill = UiFill::Exact;
                to = at + 6;
            }
            // Plain pieces use no page, so they batch across pages.
            const int page = fill == UiFill::Plain ? 0 : b.page;
            Piece p{at, to, page, fill, 1e30f, 1e30f, -1e30f, -1e30f};
            for (size_t i = at; i < to; ++i) {
                p.x0 = std::min(p.x0, vertices_[i].x);
                p.y0 = std::min(p.y0, vertices_[i].y);
                p.x1 = std::max(p.x1, vertices_[i].x);
                p.y1 = std::max(p.y1, vertices_[i].y);
            }
            pieces.push_back(p);
            at = to;
        }
    }
    // Each piece joins the last batch of its kind when nothing drawn since overlaps it: what
    // it is drawn over and under stays the same, so the blend does. Never across a particle
    // layer, which draws between.
    auto overlap = [](const Piece& a, const Piece& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    struct Group {
        int page;
        UiFill fill;
        std::vector<size_t> pieces;
        Piece bounds;  // of all its pieces
    };
    std::vector<Group> groups;
    size_t segmentStart = 0, layer = 0;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        bool cutHere = false;
        for (; layer < particleLayers_.size() && particleLayers_[layer].firstVertex <= p.from;
             ++layer)
            cutHere = true;
        if (cutHere) segmentStart = groups.size();
        Group* join = nullptr;
        for (size_t g = groups.size(); g-- > segmentStart;) {
            if (groups[g].page == p.page && groups[g].fill == p.fill) {
                join = &groups[g];
                break;
            }
            bool blocked = false;
            if (overlap(p, groups[g].bounds))
                for (size_t other : groups[g].pieces)
                    blocked = blocked || overlap(p, pieces[other]);
            if (blocked) break;
        }
        if (!join) {
            groups.push_back({p.page, p.fill, {}, p});
            join = &groups.back();
        }
        join->pieces.push_back(k);
        Piece& b = join->bounds;
        b.x0 = std::min(b.x0, p.x0);
        b.y0 = std::min(b.y0, p.y0);
        b.x1 = std::max(b.x1, p.x1);
        b.y1 = std::max(b.y1, p.y1);
    }
    // The vertices again, batch by batch; a layer's place stays, as no piece crosses it.
    std::vector<UiVertex> ordered;
    ordered.reserve(vertices_.size());
    batches_.clear();
    for (const Group& g : groups) {
        const int first = static_cast<int>(ordered.size());
        for (size_t k : g.pieces)
            ordered.insert(ordered.end(), vertices_.begin() + static_cast<long>(pieces[k].from),
                           vertices_.begin() + static_cast<long>(pieces[k].to));
        batches_.push_back({g.page, g.fill, first, static_cast<int>(ordered.size()) - first});
    }
    vertices_ = std::move(ordered);
}

void UiMesh::addParticleLayer(const engine::GameObject& object, const Affine& toScreen) {
    const auto* ps = object.getComponent<engine::ParticleSystem>();
    if (!ps || !ps->isActiveAndEnabled() || ps->particleCount() == 0) return;
    particleLayers_.push_back(
        {vertices_.size(),
         ps,
         {toScreen.a, toScreen.b, toScreen.c, toScreen.d, toScreen.e, toScreen.f}});
}

void UiMesh::addImage(engine::Engine& engine, const engine::Image& image, Rect r, Builder& b) {
    // An empty fill draws nothing, so its picture is not painted yet: a loading bar's first
    // frame shows sooner.
    if (image.type == engine::ImageType::Filled && image.fillAmount() <= 0) return;
    const CachedSprite* cached = sprite(engine, image.sprite().name);
    const engine::SpritePixels* px = cached ? cached->pixels : nullptr;
    const AtlasRegion& reg = cached ? cached->region : atlas_.white();
    if (!px && !image.sprite().name.empty()) ++fallbacks_;
    usePage(reg.page);
    // Plain colour needs no texture: white times the colour is the colour.
    const size_t from = vertices_.size();
    addShape(image, px, reg, r, b);
    if (!px && vertices_.size() > from) plainRuns_.emplace_back(from, vertices_.size());
}

void UiMesh::addShape(const engine::Image& image, const engine::SpritePixels* px,
                      const AtlasRegion& reg, Rect r, Builder& b) {
    if (image.preserveAspect && px) {
        float sprite = static_cast<float>(px->width) / static_cast<float>(px->height);
        float box = r.width / r.height;
        if (sprite > box) {
            float h = r.width / sprite;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        } else {
            float w = r.height * sprite;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        }
    }
    const float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    auto uAt = [&](float x) { return reg.x0 + (x - x0) / r.width * (reg.x1 - reg.x0); };
    auto vAt = [&](float y) { return reg.y1 - (y - y0) / r.height * (reg.y1 - reg.y0); };

    if (image.type == engine::ImageType::Sliced && px && px->border > 0) {
        addSliced(sprites_.at(image.sprite().name), r, b);
        return;
    }
    if (image.type != engine::ImageType::Filled || image.fillAmount() >= 1.0f) {
        b.quad(x0, y0, x1, y1, reg.x0, reg.x1, reg.y1, reg.y0);
        return;
    }
    const float f = image.fillAmount();
    if (f <= 0) return;
    switch (image.fillMethod) {
        case engine::FillMethod::Horizontal: {
            float a = x0, c = x1;
            if (image.fillOrigin == 1)
                a = x1 - r.width * f;
            else
                c = x0 + r.width * f;
            b.quad(a, y0, c, y1, uAt(a), uAt(c), reg.y1, reg.y0);
            return;
        }
        case engine::FillMethod::Vertical: {
            float a = y0, c = y1;
            if (image.fillOrigin == 1)
                a = y1 - r.height * f;
            else
                c = y0 + r.height * f;
            b.quad(x0, a, x1, c, reg.x0, reg.x1, vAt(a), vAt(c));
            return;
        }
        case engine::FillMethod::Radial360:
            break;
    }
    // A pie from the centre: the sweep's edge points on the rectangle, with the corners it
    // passes added so every slice lies along one side.
    static constexpr float kOrigins[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kOrigins[std::clamp(image.fillOrigin, 0, 3)];
    const float dir = image.fillClockwise ? -1.0f : 1.0f;
    const float sweep = 360.0f * f;
    const Vec2 centre = r.center();
    const float hw = r.width * 0.5f, hh = r.height * 0.5f;
    std::vector<float> steps{0, sweep};
    for (float cx : {-1.0f, 1.0f})
        for (float cy : {-1.0f, 1.0f}) {
            float corner = std::atan2(cy * hh, cx * hw) * 180.0f / kPi;
            float s = std::fmod(dir * (corner - start) + 720.0f, 360.0f);
            if (s > 0 && s < sweep) steps.push_back(s);
        }
    std::sort(steps.begin(), steps.end());
    auto edge = [&](float s) {
        float rad = (start + dir * s) * kPi / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        float t = std::min(std::abs(cs) > 1e-6f ? hw / std::abs(cs) : 1e30f,
                           std::abs(sn) > 1e-6f ? hh / std::abs(sn) : 1e30f);
        return Vec2{centre.x + cs * t, centre.y + sn * t};
    };
    auto uv = [&](Vec2 p) { return Vec2{uAt(p.x), vAt(p.y)}; };
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        Vec2 p = edge(steps[i]), q = edge(steps[i + 1]);
        b.tri(centre, uv(centre), p, uv(p), q, uv(q));
    }
}

void UiMesh::addSliced(const CachedSprite& sprite, Rect r, Builder& b) {
    const SlicePlan& plan = sprite.slices;
    const AtlasRegion& reg = sprite.region;
    const engine::SpritePixels& px = *sprite.pixels;
    const float w = static_cast<float>(px.width), h = static_cast<float>(px.height);
    // Corners keep their size until the rectangle is too small for two of them.
    const float border = static_cast<float>(px.border);
    const float fit = std::min({1.0f, r.width / (2 * border), r.height / (2 * border)});
    const float bx = border * fit, by = border * fit;
    // Sprite pixels to canvas units. Every cut lies in a border, which keeps its scale: the
    // face between stretches.
    auto screenX = [&](float t) {
        if (t <= plan.borderX) return r.x + t / plan.borderX * bx;
        return r.x + r.width - (w - t) / plan.borderX * bx;
    };
    // Down, from the top row to the bottom of the rectangle.
    auto screenY = [&](float t) {
        if (t <= plan.borderY) return r.y + r.height - t / plan.borderY * by;
        return r.y + (h - t) / plan.borderY * by;
    };
    auto u = [&](float t) { return reg.x0 + t / w * (reg.x1 - reg.x0); };
    auto v = [&](float t) { return reg.y0 + t / h * (reg.y1 - reg.y0); };
    // The cells do not overlap, so the textured ones go first and the plain ones after, in
    // one run.
    for (size_t row = 0; row + 1 < plan.ys.size(); ++row)
        for (size_t col = 0; col + 1 < plan.xs.size(); ++col) {
            if (plan.cell(col, row).kind != SliceCell::Kind::Texture) continue;
            const float tx0 = plan.xs[col], tx1 = plan.xs[col + 1];
            const float ty0 = plan.ys[row], ty1 = plan.ys[row + 1];
            b.quad(screenX(tx0), screenY(ty1), screenX(tx1), screenY(ty0), u(tx0), u(tx1), v(ty1),
                   v(ty0));
        }
    const size_t plainFrom = vertices_.size();
    for (size_t row = 0; row + 1 < plan.ys.size(); ++row)
        for (size_t col = 0; col + 1 < plan.xs.size(); ++col) {
            const SliceCell& cell = plan.cell(col, row);
            if (cell.kind != SliceCell::Kind::Flat) continue;
            b.plainQuad(screenX(plan.xs[col]), screenY(plan.ys[row + 1]), screenX(plan.xs[col + 1]),
                        screenY(plan.ys[row]), cell.corner);
        }
    if (vertices_.size() > plainFrom) plainRuns_.emplace_back(plainFrom, vertices_.size());
}

void UiMesh::addText(const engine::Text& text, Rect r, const Affine& toScreen, bool scaling,
                     engine::Log& log) {
    Font* font = text.bold ? bold_ : regular_;
    if (!font || text.fontSize <= 0) return;
    const float s = text.fontSize / Font::kBakeSize;

    struct Char {
        char32_t cp;
        Color color;
    };
    std::vector<std::vector<Char>> lines(1);
    for (const engine::TextRun& run : text.runs())
        for (char32_t cp : decode(run.text)) {
            if (cp == U'\n')
                lines.emplace_back();
            else if (cp != U'\r')
                lines.back().push_back({cp, run.color});
        }
    // Wrap at the last space before a line runs past the rectangle.
    auto widthOf = [&](const std::vector<Char>& line) {
        float w = 0;
        for (const Char& c : line) w += font->glyph(c.cp).advance * s;
        return w;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        float w = 0;
        int lastSpace = -1;
        for (size_t k = 0; k < lines[i].size(); ++k) {
            if (lines[i][k].cp == U' ') lastSpace = static_cast<int>(k);
            w += font->glyph(lines[i][k].cp).advance * s;
            if (w > r.width && lastSpace > 0) {
                std::vector<Char> rest(lines[i].begin() + lastSpace + 1, lines[i].end());
                lines[i].resize(lastSpace);
                lines.insert(lines.begin() + static_cast<long>(i) + 1, std::move(rest));
                break;
            }
        }
    }

    // On the screen unrotated and unskewed, the glyphs are drawn rasterized near the pixel
    // height the text takes there: steady text at that very height, set on whole pixels;
    // text whose size animates from a few heights, scaled to the size of the moment and not
    // snapped, so it grows smoothly. Turned (a spin), the baked ones are scaled as before.
    const bool screenAligned =
        toScreen.b == 0 && toScreen.c == 0 && toScreen.a > 0 && toScreen.a == toScreen.d;
    const float shown = screenAligned ? text.fontSize * toScreen.a : 0;
    const int pixelHeight = screenAligned ? font->rasterHeight(shown, scaling) : 0;
    const bool snapped = !scaling && pixelHeight == static_cast<int>(std::lround(shown));
    const float k = snapped || pixelHeight <= 0 ? 1 : shown / static_cast<float>(pixelHeight);

    const float lineHeight = font->lineHeight() * s, ascent = font->ascent() * s;
    const float block = lineHeight * static_cast<float>(lines.size());
    float top = r.y + r.height;
    if (text.verticalAlign == engine::TextVerticalAlign::Middle)
        top = r.y + (r.height + block) * 0.5f;
    else if (text.verticalAlign == engine::TextVerticalAlign::Bottom)
        top = r.y + block;

    for (size_t i = 0; i < lines.size(); ++i) {
        const float baseline = top - ascent - lineHeight * static_cast<float>(i);
        const float w = widthOf(lines[i]);
        float pen = r.x;
        if (text.align == engine::TextAlign::Center)
            pen = r.x + (r.width - w) * 0.5f;
        else if (text.align == engine::TextAlign::Right)
            pen = r.x + r.width - w;
        for (const Char& c : lines[i]) {
            const Glyph& g = font->glyph(c.cp);
            if (g.width > 0 && c.color.a > 0 && screenAligned && pixelHeight > 0) {
                // Rasterized at the size it is shown, set on whole pixels from the pen.
                if (const SizedGlyph* sg = font->sized(c.cp, pixelHeight, log)) {
                    if (sg->width > 0) {
                        usePage(sg->region.page);
                        Vec2 at = toScreen({pen, baseline});
                        if (snapped) at = {std::round(at.x), std::round(at.y)};
                        const float left = at.x + static_cast<float>(sg->x0) * k;
                        const float top = at.y - static_cast<float>(sg->y0) * k;
                        Builder b{vertices_,          {},
                                  channel(c.color.r), channel(c.color.g),
                                  channel(c.color.b), channel(c.color.a * opacity_)};
                        const AtlasRegion& reg = sg->region;
                        b.quad(left, top - static_cast<float>(sg->height) * k,
                               left + static_cast<float>(sg->width) * k, top, reg.x0, reg.x1,
                               reg.y1, reg.y0);
                    }
                    pen += g.advance * s;
                    continue;
                }
            }
            if (g.width > 0 && c.color.a > 0) {
                const AtlasRegion& reg = font->region(c.cp, log);
                if (reg.width > 0) {
                    usePage(reg.page);
                    Builder b{vertices_,          toScreen,
                              channel(c.color.r), channel(c.color.g),
                              channel(c.color.b), channel(c.color.a * opacity_)};
                    b.quad(pen + g.x0 * s, baseline - g.y1 * s, pen + g.x1 * s, baseline - g.y0 * s,
                           reg.x0, reg.x1, reg.y1, reg.y0);
                }
            }
            pen += g.advance * s;
        }
    }
}

}  // namespace platform
