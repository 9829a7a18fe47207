#pragma once

#include "figures.h"

#include <QtGlobal>

// The computer player: how long its strongest level takes to decide, and the share of decided
// sets each level wins against the two plain players, through the game's own tables.
struct ComputerBench {
    qint64 sets = 10000; // per level and plain player
    quint64 seed = 1;
    int positions = 300; // positions decided from a cold start for the timing
};

QList<Figure> measureComputer(const ComputerBench& options);
