#include "platform/ui_atlas.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cassert>

namespace platform {

struct UiAtlas::Page {
    explicit Page(int size)
        : pixels(static_cast<size_t>(size) * size * 4, 0), nodes(static_cast<size_t>(size)) {
        stbrp_init_target(&packer, size, size, nodes.data(), size);
    }
    std::vector<uint8_t> pixels;
    std::vector<stbrp_node> nodes;
    stbrp_context packer{};
    Dirty dirty;
};

UiAtlas::UiAtlas(int pageSize) : size_(pageSize) {
    assert(pageSize >= 16);
    pages_.push_back(std::make_unique<Page>(size_));
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    white_ = *add(4, 4, white.data());
    // Sample the middle of the patch only, so no edge ever blends in.
    float mid = (white_.u0 + white_.u1) * 0.5f, midV = (white_.v0 + white_.v1) * 0.5f;
    white_.u0 = white_.u1 = mid;
    white_.v0 = white_.v1 = midV;
}

UiAtlas::~UiAtlas() = default;

const std::vector<uint8_t>& UiAtlas::pixels(int page) const { return pages_.at(page)->pixels; }

UiAtlas::Dirty UiAtlas::takeDirty(int page) {
    Dirty d = pages_.at(page)->dirty;
    pages_[page]->dirty = {};
    return d;
}

std::optional<AtlasRegion> UiAtlas::add(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return std::nullopt;
    if (width + 2 > size_ || height + 2 > size_) return std::nullopt;
    for (size_t i = 0; i < pages_.size(); ++i)
        if (auto r = place(*pages_[i], static_cast<int>(i), width, height, rgba)) return r;
    pages_.push_back(std::make_unique<Page>(size_));
    return place(*pages_.back(), static_cast<int>(pages_.size()) - 1, width, height, rgba);
}

std::optional<AtlasRegion> UiAtlas::place(Page& page, int index, int width, int height,
                                          const uint8_t* rgba) {
    const int w = width + 2, h = height + 2;  // one pixel of padding each side
    stbrp_rect rect{};
    rect.w = w;
    rect.h = h;
    if (!stbrp_pack_rects(&page.packer, &rect, 1) || !rect.was_packed) return std::nullopt;
    const int x0 = rect.x, y0 = rect.y;
    for (int y = 0; y < h; ++y) {
        int sy = std::clamp(y - 1, 0, height - 1);
        uint8_t* dst = page.pixels.data() + (static_cast<size_t>(y0 + y) * size_ + x0) * 4;
        const uint8_t* row = rgba + static_cast<size_t>(sy) * width * 4;
        std::copy(row, row + 4, dst);                          // left padding
        std::copy(row, row + static_cast<size_t>(width) * 4, dst + 4);
        std::copy(row + (width - 1) * 4, row + width * 4, dst + (w - 1) * 4);  // right
    }
    Dirty& d = page.dirty;
    if (d.empty()) d = {x0, y0, x0 + w, y0 + h};
    else d = {std::min(d.x0, x0), std::min(d.y0, y0), std::max(d.x1, x0 + w), std::max(d.y1, y0 + h)};
    const float s = static_cast<float>(size_);
    return AtlasRegion{(x0 + 1) / s, (y0 + 1) / s, (x0 + 1 + width) / s, (y0 + 1 + height) / s,
                       width, height, index};
}

}  // namespace platform
