#include "cards/hand_draw.h"

#include "app/platform.h"

QStringList drawHand(const QStringList& sideDeck, RandomSource&) { return sideDeck; }
