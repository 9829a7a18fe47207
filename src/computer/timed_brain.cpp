#include "computer/timed_brain.h"

#include <algorithm>
#include <ctime>

namespace computer {

namespace {

double clockMs(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

} // namespace

TimedBrain::TimedBrain(Brain brain)
    : m_brain(std::move(brain))
{
}

Brain TimedBrain::brain() const
{
    return [brain = m_brain, slowest = m_slowest](const Position& position) {
        const double cpuBegin = clockMs(CLOCK_THREAD_CPUTIME_ID);
        const double wallBegin = clockMs(CLOCK_MONOTONIC);
        const Move move = brain(position);
        const double cpu = clockMs(CLOCK_THREAD_CPUTIME_ID) - cpuBegin;
        const double wall = clockMs(CLOCK_MONOTONIC) - wallBegin;
        // The thread's CPU time, since on a shared machine the elapsed time also counts what other
        // programs took; but never more than the elapsed time, which a virtual machine's CPU clock
        // now and then overshoots by a whole tenth of a second.
        *slowest = std::max(*slowest, std::min(cpu, wall));
        return move;
    };
}

} // namespace computer
