#pragma once

#include "rules/rules.h"

#include <QStringList>

class RandomSource;

// The hand list of a match, built from the ten side-deck entries: a header at index 0,
// the ten cards with every flip card turned plus ("f4" -> "g4"), then six entries drawn
// out at random (the header takes part in the draw). Five entries remain; entries 1 to 4
// are the hand. Hand it a full side deck only.
QStringList drawHand(const QStringList& sideDeck, RandomSource& random);

inline constexpr int kHandSize = rules::kHandSlots;
