/*
 * Turns the table into a Position for a brain and carries out the brain's move through the same
 * click handlers a player uses. playTurn asks the brain first. It then tries a card, setting a
 * flip card's sign beforehand, and falls back to standing or ending the turn. oppLacks reads the
 * opponent's row into a bitmask whose bit n means value n was missing.
 */
#include "computer/table_turn.h"

#include "common/card_code.h"
#include "match/frm_main.h"
#include "rules/table_core.h"

namespace computer {

namespace {

using rules::Side;

// The card values the opponent has shown it lacks this set: each time its turn ended on a total
// below 20 after its deal, with no hand card after that deal, it held no card that makes 20 from there.
int oppLacks(const std::vector<rules::TableCard>& row)
{
    int lacks = 0;
    int total = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const bool mainDeck = !row.at(i).hand;
        total += row.at(i).delta;
        // A hand card played right after the deal means the turn went on, so nothing can be
        // inferred from that deal.
        const bool handCardFollows = i + 1 < row.size() && row.at(i + 1).hand;
        const int need = rules::kTwenty - total;
        // Example: main-deck cards 8 then 5 give a total of 13, so need is 7. Bit 7 (value 128) is
        // set when 7 is at most kHandHigh.
        if (mainDeck && !handCardFollows && need >= 1 && need <= rules::kHandHigh)
            lacks |= 1 << need;
    }
    return lacks;
}

bool playCard(FrmMain& table, const Move& move)
{
    if (!table.canPlay(move.slot))
        return false;
    const std::optional<CardCode> card = CardCode::parse(table.handCard(move.slot));
    const bool turnedMinus = card && card->kind == CardKind::FlipMinus;
    // Slots count from 1, and the hand is indexed from 0.
    const bool flip = table.core().hand().at(move.slot - 1)->kind == HandKind::Flip;
    // The flip is clicked only when the card's current sign differs from the sign the move wants.
    if (flip && turnedMinus != move.minus)
        table.imgFlip_Click(move.slot);
    const std::size_t before = table.core().row(Side::You).size();
    table.imgYourDeck_DblClick(move.slot);
    // Success is judged by the own row growing, not by the click itself.
    return table.core().row(Side::You).size() > before;
}

} // namespace

Position positionOf(const rules::TableCore& table)
{
    Position position;
    position.ownTotal = table.total(Side::You);
    position.hand = table.hand();
    position.handPlayedThisTurn = table.playedHand(Side::You);
    position.ownCardsOnTable = int(table.row(Side::You).size());
    position.oppTotal = table.total(Side::Opp);
    position.oppStood = table.stood(Side::Opp);
    position.oppLacks = oppLacks(table.row(Side::Opp));
    position.oppHandCount = table.oppHandCount();
    position.ownWins = table.wins(Side::You);
    position.oppWins = table.wins(Side::Opp);
    return position;
}

bool playTurn(FrmMain& table, const Brain& brain)
{
    // Past this guard, every call makes a move.
    if (!table.yourTurn() || !table.canEndTurn())
        return false;
    const Move move = brain(positionOf(table.core()));
    if (move.action == Action::Play && playCard(table, move))
        return true;
    if (move.action == Action::Stand && table.canStand()) {
        table.cmdStand_Click();
        return true;
    }
    // A play that failed, or any other action, ends the turn.
    table.cmdTurn_Click();
    return true;
}

} // namespace computer
