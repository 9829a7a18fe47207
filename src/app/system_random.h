#pragma once

#include "app/platform.h"

// The program's random numbers: everything from the system's secure generator, so no value the
// other player could profit from foreseeing follows from a clock or a seed.
class SystemRandom : public RandomSource {
public:
    double next() override;
};
