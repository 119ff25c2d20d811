// Must not compile: honk is a method of Car but not in its table of operations, so it cannot
// be scheduled (tests/CMakeLists.txt runs the compiler on this file and expects the message).

#include "engine/scene/behaviour.h"

class Car : public engine::Behaviour {
public:
    void hornAfter() {}
    void honk() {}
    void start() override {
        invoke<&Car::hornAfter>(1.0f);
        invoke<&Car::honk>(1.0f);
    }
    static constexpr engine::Methods<Car> kMethods{engine::op<&Car::hornAfter>("hornAfter")};
    const engine::MethodTable* methods() const override { return &kMethods; }
};
