/*
 * Uniform doubles in [0, 1) from a Mersenne Twister seeded once from the clock.
 */
#include "app/clock_random.h"

#include <chrono>

ClockRandom::ClockRandom()
    : m_engine(static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()))
{
}

double ClockRandom::next()
{
    return m_uniform(m_engine);
}
