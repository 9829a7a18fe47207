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

// The best any player can do against the plain players, worked out rather than played: the best
// share against each, and whether a player who sees hand20's hand cards reaches `target` (the
// sets a match it wins beyond that share of those decided). Takes some 30 minutes.
QList<Figure> measureBestShares(double target = 0.55);
