#include "computer/table_turn.h"

#include "common/card_code.h"
#include "match/frm_main.h"
#include "rules/rules.h"

namespace computer {

namespace {

std::optional<HandCard> handCard(const QString& code)
{
    const std::optional<CardCode> card = CardCode::parse(code);
    if (!card)
        return std::nullopt;
    switch (card->kind) {
    case CardKind::Plus:
        return HandCard { HandKind::Plus, card->value };
    case CardKind::Minus:
        return HandCard { HandKind::Minus, card->value };
    case CardKind::FlipPlus:
    case CardKind::FlipMinus:
        return HandCard { HandKind::Flip, card->value };
    case CardKind::Main:
    case CardKind::Flip:
        break;
    }
    return std::nullopt;
}

bool isFlipCard(const std::optional<CardCode>& card, CardKind sign) { return card && card->kind == sign; }

// The card values the opponent has shown it lacks this set: each time its turn ended on a total
// below 20 after its deal, with no hand card after that deal, it held no card that makes 20 from there.
int oppLacks(const QStringList& play)
{
    int lacks = 0;
    int total = 0;
    for (qsizetype i = 0; i < play.size(); ++i) {
        const QString& code = play.at(i);
        const bool mainDeck = isMainDeckCard(code);
        total += valueOnTable(code);
        const bool handCardFollows = i + 1 < play.size() && !isMainDeckCard(play.at(i + 1));
        const int need = rules::kTwenty - total;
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
    const bool turnedMinus = isFlipCard(card, CardKind::FlipMinus);
    const bool flip = turnedMinus || isFlipCard(card, CardKind::FlipPlus);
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
    for (int slot = 1; slot <= rules::kHandSlots; ++slot) {
        if (table.imgYourDeck(slot).img.visible)
            position.hand.at(slot - 1) = handCard(table.handCard(slot));
    }
    position.handPlayedThisTurn = table.lstYourPlayTag();
    position.ownCardsOnTable = table.lstYourPlay().size();
    position.oppTotal = table.lblOppTotal();
    position.oppStood = table.oppStood();
    position.oppLacks = oppLacks(table.lstOppPlay());
    position.oppHandCount = 0;
    for (int slot = 1; slot <= rules::kHandSlots; ++slot) {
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

} // namespace computer
