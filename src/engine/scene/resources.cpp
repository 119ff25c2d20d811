#include "engine/scene/resources.h"

namespace engine {

void Resources::add(std::string path, TemplateBuilder builder) {
    builders_[std::move(path)] = std::move(builder);
}

const TemplateBuilder* Resources::find(std::string_view path) const {
    auto it = builders_.find(path);
    return it == builders_.end() ? nullptr : &it->second;
}

}  // namespace engine
