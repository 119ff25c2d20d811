#include "engine/time/scheduler.h"

#include <algorithm>

#include "engine/scene/behaviour.h"
#include "engine/time/time.h"

namespace engine {

void Scheduler::add(Behaviour& owner, int index, double due, long long frame) {
    calls_.push_back({Ref<Behaviour>(owner), &owner, index, due, frame, nextSeq_++});
}

void Scheduler::cancel(const Behaviour& owner, int index) {
    auto matches = [&](const Call& c) {
        return c.ownerKey == &owner && (index < 0 || c.index == index);
    };
    std::erase_if(calls_, matches);
    // A call cancelled by an earlier call of the same pass must not run either.
    for (Call& c : running_)
        if (matches(c)) c.owner.reset();
}

bool Scheduler::has(const Behaviour& owner, int index) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        return c.ownerKey == &owner && c.index == index && c.owner;
    });
}

void Scheduler::run(double now, long long frame) {
    running_.clear();
    std::erase_if(calls_, [&](Call& c) {
        if (!c.owner) return true;  // owner gone: the call dies with it
        if (c.due > now + Time::kEpsilon || c.frame == frame) return false;
        running_.push_back(c);
        return true;
    });
    std::sort(running_.begin(), running_.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (size_t i = 0; i < running_.size(); ++i) {
        Behaviour* b = running_[i].owner.get();
        if (b) b->methods()->call(*b, running_[i].index);
    }
    running_.clear();
}

}  // namespace engine
