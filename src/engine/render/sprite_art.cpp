#include "engine/render/sprite_art.h"

namespace engine {

void SpriteArt::add(std::string name, Painter painter) {
    entries_[std::move(name)] = Entry{std::move(painter), nullptr};
}

bool SpriteArt::contains(std::string_view name) const {
    return entries_.find(std::string(name)) != entries_.end();
}

const SpritePixels* SpriteArt::find(std::string_view name) {
    auto it = entries_.find(std::string(name));
    if (it == entries_.end()) return nullptr;
    Entry& e = it->second;
    if (!e.pixels && e.painter) e.pixels = std::make_unique<SpritePixels>(e.painter());
    return e.pixels.get();
}

std::vector<std::string> SpriteArt::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(name);
    return out;
}

}  // namespace engine
