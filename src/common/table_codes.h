#pragma once

#include "common/card_code.h"
#include "rules/table_core.h"

#include <QStringList>

// The table core's cards in the game's card codes, and back.

// A hand code as the core's card (a flip card either way is a flip card); none for a main-deck card.
std::optional<rules::HandCard> handCardOf(const CardCode& code);
// Whether a hand code counts against the total: a minus card, or a flip card turned to minus.
bool countsMinus(const CardCode& code);
// Hand codes slot by slot; a slot whose text is no hand card stays empty.
rules::Hand handOf(const QStringList& codes);
// The code of a card on the table: "n7", or the hand card with its sign ("g3", "h3").
QString codeOf(const rules::TableCard& card);
// A row of the table as card codes, in order.
QStringList codesOf(const std::vector<rules::TableCard>& row);
