#pragma once
// Scheduler: operations run by name after a delay of game time ("invoke").

#include <cstdint>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

class Behaviour;

class Scheduler {
public:
    /// Runs method `index` of `owner`'s table at game time `due`.
    void add(Behaviour& owner, int index, double due);
    void cancel(const Behaviour& owner, int index = -1);
    bool has(const Behaviour& owner, int index) const;
    /// Runs every call due at `now`, earliest first. Calls added meanwhile wait for a later run.
    void run(double now);
    size_t pending() const { return calls_.size(); }

private:
    struct Call {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        int index;
        double due;
        uint64_t seq;
    };
    std::vector<Call> calls_;
    std::vector<Call> running_;  // the calls of the pass in progress
    uint64_t nextSeq_ = 0;
};

}  // namespace engine
