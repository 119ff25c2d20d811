#include "engine/scene/component.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine {

int Component::classIdOf(const Component& c) {
    static std::mutex lock;
    static std::unordered_map<std::type_index, int> ids;
    std::lock_guard<std::mutex> hold(lock);
    return ids.emplace(std::type_index(typeid(c)), static_cast<int>(ids.size())).first->second;
}

}  // namespace engine
