#pragma once

#include "rules/hand_slots.h"
#include "rules/rules.h"

#include <QStringList>

class RandomSource;

// The hand list of a match, built from the ten side-deck entries: a header at index 0, then the
// four hand cards, every flip card turned plus ("f4" -> "g4"). Which slots make the hand is the
// rules' draw (rules::handSlotsDrawn). Hand it a full side deck only.
QStringList drawHand(const QStringList& sideDeck, RandomSource& random);
// The same list for slots already drawn (the match's proof draws them together with the peer).
QStringList handOfSlots(const QStringList& sideDeck, const rules::HandSlots& slots);

inline constexpr int kHandSize = rules::kHandSlots;
