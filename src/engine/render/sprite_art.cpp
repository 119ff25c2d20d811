#include "engine/render/sprite_art.h"

namespace engine {

void SpriteArt::add(std::string name, Painter painter) {
    std::erase(painted_, name);
    entries_[std::move(name)] = Entry{std::move(painter), nullptr};
}

bool SpriteArt::contains(std::string_view name) const {
    return entries_.find(std::string(name)) != entries_.end();
}

const SpritePixels* SpriteArt::find(std::string_view name) {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.pixels && e.painter) {
        e.pixels = std::make_unique<SpritePixels>(e.painter());
        painted_.push_back(it->first);
    }
    return e.pixels.get();
}

const SpritePixels* SpriteArt::pixels(std::string_view name) {
    const SpritePixels* found = find(name);
    if (!found || !found->rgba.empty() || found->width <= 0 || found->height <= 0) return found;
    Entry& e = entries_.find(std::string(name))->second;
    if (e.painter) e.pixels->rgba = e.painter().rgba;
    return found;
}

void SpriteArt::letGo(std::string_view name) {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end() || !it->second.pixels) return;
    std::vector<uint8_t>().swap(it->second.pixels->rgba);
}

void SpriteArt::paintAhead(const std::vector<std::string>& names) {
    for (const std::string& name : names)
        if (contains(name)) ahead_.push_back(name);
}

bool SpriteArt::paintNext() {
    while (!ahead_.empty()) {
        std::string name = std::move(ahead_.front());
        ahead_.pop_front();
        auto it = entries_.find(name);
        if (it == entries_.end() || it->second.pixels) continue;
        find(name);
        return true;
    }
    return false;
}

size_t SpriteArt::waiting() const {
    size_t n = 0;
    for (const std::string& name : ahead_) {
        auto it = entries_.find(name);
        if (it != entries_.end() && !it->second.pixels) ++n;
    }
    return n;
}

std::vector<std::string> SpriteArt::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

}  // namespace engine
