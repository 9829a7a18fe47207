#pragma once

#include "app/platform.h"

#include <random>

// Uniform values in [0, 1), seeded from the clock once per run.
class ClockRandom : public RandomSource {
public:
    ClockRandom();
    double next() override;

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_uniform { 0.0, 1.0 };
};
