// The table in words: what each side is doing, the set score, why a set ended, and how to
// play the hand card the player has picked.

#include "match/frm_main.h"

#include "app/game.h"
#include "common/card_code.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Puts an explicit sign in front of the card's value on the table: -3 gives "-3" and 4 gives "+4".
// Only a negative value takes "-", so 0 shows as "+0".
QString signedCaption(const QString& code)
{
    const int value = valueOnTable(code);
    return (value < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(value));
}

} // namespace

QString FrmMain::yourStatus() const
{
    // A player who stood shows "Stood" even if the turn flag is still set. "Your turn" shows only
    // while a set is running, and otherwise the status is empty.
    if (youStood())
        return QStringLiteral("Stood");
    return setRunning() && m_shpYourTurn ? QStringLiteral("Your turn") : QString();
}

QString FrmMain::oppStatus() const
{
    if (oppStood())
        return QStringLiteral("Stood");
    if (!setRunning() || !m_shpOppTurn)
        return {};
    // An opponent with no name shown is called "Your opponent", so the text reads "Your opponent's
    // turn".
    const QString name = m_lblOppName.isEmpty() ? QStringLiteral("Your opponent") : m_lblOppName;
    return QStringLiteral("%1's turn").arg(name);
}

// The opponent's wins come first, with an en dash between them: 1 opponent win and 2 of yours
// reads "1 – 2".
QString FrmMain::setScore() const { return QStringLiteral("%1 \u2013 %2").arg(oppWins()).arg(yourWins()); }

// The over-twenty cases are checked before the tie and the plain win, so a set lost at 23 always
// explains the bust. Anything left over reaches the final line, such as a loss with your total at
// 20 or below.
QString FrmMain::resultReason(SetResult result) const
{
    const int own = lblYourTotal();
    const int opp = lblOppTotal();
    if (result == SetResult::Lost && own > rules::kTwenty) {
        // A stand above twenty is still a stand: say so, and why it lost.
        return youStood() ? QStringLiteral("You stood on %1: over 20 loses the set.").arg(own)
                          : QStringLiteral("You ended your turn on %1.").arg(own);
    }
    if (result == SetResult::Won && opp > rules::kTwenty)
        return QStringLiteral("Your opponent ended the turn on %1.").arg(opp);
    if (result == SetResult::Tied)
        return QStringLiteral("Both stood on %1: the set is tied.").arg(own);
    if (result == SetResult::Won)
        return QStringLiteral("You stood on %1 against your opponent's %2.").arg(own).arg(opp);
    return QStringLiteral("Your opponent stood on %1 against your %2.").arg(opp).arg(own);
}

void FrmMain::selectHand(int index)
{
    // The index is 1-based. The range test comes first so that at() is never reached out of range.
    // The slot must also be visible, carry a card image and have a card code at that position, and
    // anything else clears the selection to 0.
    const bool card = index >= 1 && index <= rules::kHandSlots && m_yourDeck.at(index - 1).img.visible
        && !m_yourDeck.at(index - 1).img.name.isEmpty() && index <= m_lstYourDeck.size();
    const int selected = card ? index : 0;
    // Selecting the same card again, or clearing an empty selection, emits nothing.
    if (selected == m_selectedHand)
        return;
    m_selectedHand = selected;
    emitChanged();
}

QString FrmMain::handHint() const
{
    const int index = m_selectedHand;
    // A card that was selected and has since been played is no longer visible, so it is treated as
    // no selection. The general prompt shows only while some hand card is left, it is your turn
    // and you have not played a hand card this turn.
    if (index < 1 || !m_yourDeck.at(index - 1).img.visible) {
        const bool handLeft = std::any_of(
            m_yourDeck.begin(), m_yourDeck.end(), [](const HandSlot& slot) { return slot.img.visible; });
        if (handLeft && yourTurn() && !m_core.playedHand(rules::Side::You))
            return QStringLiteral("Click a card of your hand to see how to play it");
        return {};
    }
    // Slot 2 holding a -3 card gives "-3: double-click it or press 2 to play it".
    const QString card = signedCaption(m_lstYourDeck.at(index - 1));
    QString hint = QStringLiteral("%1: double-click it or press %2 to play it").arg(card).arg(index);
    if (m_yourDeck.at(index - 1).flipVisible)
        hint += QStringLiteral("; Shift+%1 or the toggle turns its sign").arg(index);
    // When the card can't be played now, the hint says why. Either a hand card was already played
    // this turn, or it isn't your turn.
    if (!canPlay(index)) {
        const bool played = m_core.playedHand(rules::Side::You) && yourTurn();
        hint += played ? QStringLiteral(" (one hand card a turn)") : QStringLiteral(" on your turn");
    }
    return hint;
}
