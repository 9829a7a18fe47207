#pragma once

#include "figures.h"

// The link's pace on loopback: two sides, each with the game's own connection, pump (at its real
// 50 ms tick), catalogue and dispatcher, and on the receiving side the peer's chat taken as the
// link takes it (its rate limit and the chat log). How long a move (a played hand card, then
// "[Turn]") takes from the sender's click to the receiver's "[Turn]" handler, alone and after a
// burst of chat, and the CPU time that chat costs the receiver.
struct LinkBench {
    int moves = 200;
    int burst = 5000; // chat lines ahead of the move
    int bursts = 5;
    int chatLines = 10000; // for the CPU time, in batches the pump's bounds allow
};

QList<Figure> measureLink(const LinkBench& options);
