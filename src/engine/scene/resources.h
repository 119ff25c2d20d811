#pragma once
// Resources: object templates registered by path ("cars/7", "cityNew/3") and built on demand.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Scene;

/// Builds one copy of a template at the scene root and returns its root object.
using TemplateBuilder = std::function<GameObject&(Scene&)>;

/// A field that names a template, as a level designer would drag one in.
struct Template {
    std::string path;
    bool empty() const { return path.empty(); }
    friend bool operator==(const Template&, const Template&) = default;
};

class Resources {
public:
    void add(std::string path, TemplateBuilder builder);
    /// The builder registered at `path`, or nullptr.
    const TemplateBuilder* find(std::string_view path) const;
    bool contains(std::string_view path) const { return find(path) != nullptr; }
    size_t size() const { return builders_.size(); }

private:
    std::map<std::string, TemplateBuilder, std::less<>> builders_;
};

}  // namespace engine
