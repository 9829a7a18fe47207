#pragma once

#include "figures.h"

#include <QtGlobal>

// The proof that a match's cards are fair: whether the deals, the starter and the hands it makes are
// uniform, what it adds on the wire, and the CPU time it takes. Prints the counts behind the figures.
struct FairBench {
    int matches = 5000; // through the exchange of two proofs, host and joiner
    int dealsPerMatch = 24; // the sides taking turns, as in a match of some four sets
    qint64 sets = 400; // of two simulated games, with the proof and without, for the bytes
    quint64 seed = 1; // of those sets
};

QList<Figure> measureFair(const FairBench& options);
