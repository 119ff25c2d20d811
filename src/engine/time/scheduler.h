#pragma once
// Scheduler: operations run by name after a delay of game time ("invoke").

#include <cstdint>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

class Behaviour;

class Scheduler {
public:
    /// Runs method `index` of `owner`'s table at game time `due`, asked for in frame `frame`.
    void add(Behaviour& owner, int index, double due, long long frame);
    void cancel(const Behaviour& owner, int index = -1);
    bool has(const Behaviour& owner, int index) const;
    /// Runs every call due at `now`, earliest first, in frame `frame`. A call never runs in the
    /// frame it was asked for, so one without delay runs on the next frame; calls added
    /// meanwhile wait for a later run.
    void run(double now, long long frame);
    size_t pending() const { return calls_.size(); }

private:
    struct Call {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        int index;
        double due;
        long long frame;  // the frame it was asked for in
        uint64_t seq;
    };
    std::vector<Call> calls_;
    std::vector<Call> running_;  // the calls of the pass in progress
    uint64_t nextSeq_ = 0;
};

}  // namespace engine
