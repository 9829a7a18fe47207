#include "computer/table_turn.h"

#include "match/frm_main.h"

namespace computer {

namespace {

// The decisions know the table's rules without the table.
static_assert(rules::kTwenty == FrmMain::kTwenty);
static_assert(rules::kPlaces == FrmMain::kPlaces);
static_assert(rules::kHandSlots == FrmMain::kHandSlots);
static_assert(rules::kWinsToTakeMatch == FrmMain::kWinsToTakeMatch);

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

// The card values the opponent has shown it lacks this set: each time its turn ended on a total
// below 20 after its deal, with no hand card after that deal, it held no card that makes 20 from there.
int oppLacks(const QStringList& play)
{
    int lacks = 0;
    int total = 0;
    for (qsizetype i = 0; i < play.size(); ++i) {
        const QString& code = play.at(i);
        const int value = code.mid(1).toInt();
        const bool mainDeck = code.startsWith(QLatin1Char('n'));
        const bool minus = code.startsWith(QLatin1Char('m')) || code.startsWith(QLatin1Char('h'));
        total += minus ? -value : value;
        const bool handCardFollows = i + 1 < play.size() && !play.at(i + 1).startsWith(QLatin1Char('n'));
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
    position.oppLacks = oppLacks(table.lstOppPlay());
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

} // namespace computer
