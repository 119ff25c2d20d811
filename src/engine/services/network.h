#pragma once
// Network reachability, as the game asks it: is there any way out at all.

namespace engine {

enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

class Network {
public:
    virtual ~Network() = default;
    virtual Reachability reachability() const = 0;
    bool reachable() const { return reachability() != Reachability::NotReachable; }
};

/// Always answers the value it was given; --offline and tests use it.
class FixedNetwork final : public Network {
public:
    explicit FixedNetwork(Reachability r = Reachability::ViaLocalArea) : value_(r) {}
    Reachability reachability() const override { return value_; }
    void set(Reachability r) { value_ = r; }

private:
    Reachability value_;
};

}  // namespace engine
