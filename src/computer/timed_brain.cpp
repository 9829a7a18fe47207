#include "computer/timed_brain.h"

#include <algorithm>
#include <ctime>

namespace computer {

namespace {

// The thread's own CPU time: on a shared machine the elapsed time also counts what others took.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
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
        const double begin = threadCpuMs();
        const Move move = brain(position);
        *slowest = std::max(*slowest, threadCpuMs() - begin);
        return move;
    };
}

} // namespace computer
