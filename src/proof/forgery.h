#pragma once

#include <QString>

// What a peer's message that failed the proof forged. Any of them ends the match as the honest
// player's win.
enum class Forgery {
    Card, // a main-deck card that does not follow from the two secrets, or that came without its secret
    HandCard, // a hand card not in its slot, from a slot played before, or shown with a value it does not have
    Starter, // who starts, other than the two seeds draw it, before they do, or a second time
    Seal, // a secret that does not match its seal
    Order, // a seal or a secret out of its place: a second seal, a secret before the randomness it follows
    Reused, // a secret, salt or seal seen before in this match
};

// The player's words: what the opponent's game did, and that the match is theirs.
QString forgeryText(Forgery forgery);
