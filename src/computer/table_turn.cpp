#include "computer/table_turn.h"

#include "match/frm_main.h"

namespace computer {

namespace {

constexpr int kTwenty = FrmMain::kTwenty;
constexpr int kPlainStand = 17;

std::optional<HandCard> handCard(const QString& code)
{
    if (code.size() != 2)
        return std::nullopt;
    const int value = code.at(1).digitValue();
    switch (code.at(0).toLatin1()) {
    case 'p':
        return HandCard { HandKind::Plus, value };
    case 'm':
        return HandCard { HandKind::Minus, value };
    case 'g':
    case 'h':
        return HandCard { HandKind::Flip, value };
    default:
        return std::nullopt;
    }
}

bool playCard(FrmMain& table, const Move& move)
{
    if (!table.canPlay(move.slot))
        return false;
    const QString code = table.handCard(move.slot);
    const bool turnedMinus = code.startsWith(QLatin1Char('h'));
    const bool flip = turnedMinus || code.startsWith(QLatin1Char('g'));
    if (flip && turnedMinus != move.minus)
        table.imgFlip_Click(move.slot);
    const int before = table.lstYourPlay().size();
    table.imgYourDeck_DblClick(move.slot);
    return table.lstYourPlay().size() > before;
}

} // namespace

Position positionOf(const FrmMain& table)
{
    Position position;
    position.ownTotal = table.lblYourTotal();
    for (int slot = 1; slot <= FrmMain::kHandSlots; ++slot) {
        if (table.imgYourDeck(slot).img.visible)
            position.hand.at(slot - 1) = handCard(table.handCard(slot));
    }
    position.handPlayedThisTurn = table.lstYourPlayTag();
    position.ownCardsOnTable = table.lstYourPlay().size();
    position.oppTotal = table.lblOppTotal();
    position.oppStood = table.lblPTurnTag() < 0;
    position.oppHandCount = 0;
    for (int slot = 1; slot <= FrmMain::kHandSlots; ++slot) {
        if (!table.imgOppDeck(slot).name.isEmpty())
            ++position.oppHandCount;
    }
    position.ownWins = table.yourWins();
    position.oppWins = table.oppWins();
    return position;
}

bool playTurn(FrmMain& table, const Brain& brain)
{
    if (!table.yourTurn() || !table.canEndTurn())
        return false;
    const Move move = brain(positionOf(table));
    if (move.action == Action::Play && playCard(table, move))
        return true;
    if (move.action == Action::Stand && table.canStand()) {
        table.cmdStand_Click();
        return true;
    }
    table.cmdTurn_Click();
    return true;
}

Move plainMove(const Position& position)
{
    const int total = position.ownTotal;
    if (total > kTwenty && !position.handPlayedThisTurn && position.ownCardsOnTable < FrmMain::kPlaces) {
        // The smallest minus card that brings the total back to 20 or below.
        int best = 0;
        for (int i = 0; i < int(position.hand.size()); ++i) {
            const std::optional<HandCard>& card = position.hand.at(i);
            if (!card || card->kind == HandKind::Plus || total - card->value > kTwenty)
                continue;
            if (best == 0 || card->value < position.hand.at(best - 1)->value)
                best = i + 1;
        }
        if (best != 0)
            return { Action::Play, best, true };
    }
    if (total >= kPlainStand && total <= kTwenty)
        return { Action::Stand };
    return { Action::EndTurn };
}

} // namespace computer
