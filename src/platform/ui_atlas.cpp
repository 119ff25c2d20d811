#include "platform/ui_atlas.h"

#include <algorithm>

namespace platform {

UiAtlas::UiAtlas(int size) : size_(size), pixels_(static_cast<size_t>(size) * size * 4, 0) {
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    white_ = *add(4, 4, white.data());
    // Sample the middle of the patch only, so no edge ever blends in.
    float mid = (white_.u0 + white_.u1) * 0.5f, midV = (white_.v0 + white_.v1) * 0.5f;
    white_.u0 = white_.u1 = mid;
    white_.v0 = white_.v1 = midV;
}

std::optional<AtlasRegion> UiAtlas::add(int width, int height, const uint8_t* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return std::nullopt;
    const int w = width + 2, h = height + 2;  // one pixel of padding each side
    if (w > size_ || h > size_) return std::nullopt;
    if (shelfX_ + w > size_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > size_) return std::nullopt;
    const int x0 = shelfX_, y0 = shelfY_;
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    for (int y = 0; y < h; ++y) {
        int sy = std::clamp(y - 1, 0, height - 1);
        for (int x = 0; x < w; ++x) {
            int sx = std::clamp(x - 1, 0, width - 1);
            const uint8_t* src = rgba + (static_cast<size_t>(sy) * width + sx) * 4;
            uint8_t* dst = pixels_.data() + (static_cast<size_t>(y0 + y) * size_ + x0 + x) * 4;
            std::copy(src, src + 4, dst);
        }
    }
    dirty = true;
    const float s = static_cast<float>(size_);
    return AtlasRegion{(x0 + 1) / s, (y0 + 1) / s, (x0 + 1 + width) / s, (y0 + 1 + height) / s,
                       width, height};
}

}  // namespace platform
