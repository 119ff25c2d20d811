#pragma once
// A behaviour class's table of operations that can be scheduled by name.
//
//   class Car : public engine::Behaviour {
//       void hornAfter();
//       static inline const engine::Methods<Car> kMethods{{"hornAfter", &Car::hornAfter}};
//       const engine::MethodTable* methods() const override { return &kMethods; }
//   };

#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;

class MethodTable {
public:
    virtual ~MethodTable() = default;
    /// Index of `name`, or -1.
    virtual int find(std::string_view name) const = 0;
    virtual void call(Behaviour& target, int index) const = 0;
    virtual std::string_view name(int index) const = 0;
};

template <class T>
class Methods final : public MethodTable {
public:
    using Fn = void (T::*)();
    Methods(std::initializer_list<std::pair<std::string_view, Fn>> entries) : entries_(entries) {}

    int find(std::string_view name) const override {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == name) return static_cast<int>(i);
        return -1;
    }
    void call(Behaviour& target, int index) const override {
        (static_cast<T&>(target).*entries_[static_cast<size_t>(index)].second)();
    }
    std::string_view name(int index) const override {
        return entries_[static_cast<size_t>(index)].first;
    }

private:
    std::vector<std::pair<std::string_view, Fn>> entries_;
};

}  // namespace engine
