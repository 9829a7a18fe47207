#pragma once

#include "computer/decision.h"

#include <memory>

// A player's choices with the CPU time of its slowest one noted, to show how long the strongest
// level may make a player wait.
namespace computer {

class TimedBrain {
public:
    explicit TimedBrain(Brain brain);

    // Decides as the brain given, timing each decision; copies share the slowest time.
    Brain brain() const;
    // The slowest decision so far, in milliseconds of the thread's CPU time (at most the elapsed time).
    double slowestMs() const { return *m_slowest; }

private:
    Brain m_brain;
    std::shared_ptr<double> m_slowest = std::make_shared<double>(0.0);
};

} // namespace computer
