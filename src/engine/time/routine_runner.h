#pragma once
// RoutineRunner: resumes the routines of every behaviour when their waits are over.

#include <vector>

#include "engine/scene/ref.h"
#include "engine/time/routine.h"

namespace engine {

class Behaviour;
class Time;

class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time) : time_(time) {}
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    /// Takes the routine over and runs it up to its first wait.
    void start(Behaviour& owner, Routine routine);
    /// Ends every routine of `owner` at once.
    void stopAll(const Behaviour& owner);
    /// Resumes routines whose time or frame wait is over.
    void run();
    /// Resumes routines waiting for a physics step.
    void runFixedStep();
    size_t active() const;

private:
    struct Entry {
        Ref<Behaviour> owner;
        const Behaviour* ownerKey;
        Routine::Handle handle;
        long long suspendedFrame;
        double until;  // for time waits
    };
    void resume(Entry& e);
    void step(bool fixed);
    void compact();

    const Time& time_;
    std::vector<Entry> entries_;
    Routine::Handle current_;      // the routine being resumed right now
    bool currentStopped_ = false;  // it was stopped from inside; destroy once it yields
};

}  // namespace engine
