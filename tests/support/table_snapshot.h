#pragma once

// The table as one text, to show that a move changed nothing: what it shows, what it expects of
// the peer next and whether it is waiting for the peer or for its own deal.

#include "match/frm_main.h"
#include "net/peer_move_watch.h"

#include <QStringList>

inline QString tableSnapshot(const FrmMain& t, const PeerMoveWatch& watch)
{
    const auto flag = [](bool on) { return QString::number(int(on)); };
    QStringList parts { t.lstYourPlay().join(','), t.lstOppPlay().join(','), QString::number(t.lblYourTotal()),
        QString::number(t.lblOppTotal()), QString::number(t.lblPTurn()), QString::number(int(t.standState())),
        QString::number(t.yourWins()), QString::number(t.oppWins()), t.lblWhoStarts(), flag(t.lblResetSwtch()),
        flag(t.core().playedHand(rules::Side::You)), flag(t.lblYourTotalTag()), flag(t.enabled()) };
    // What the peer may still do.
    parts << flag(t.setRunning()) << flag(t.yourTurn()) << flag(t.core().dealt(rules::Side::Opp))
          << flag(t.core().playedHand(rules::Side::Opp));
    // What is still to come: this player's card, the peer's move.
    parts << flag(t.dealPending()) << flag(watch.waiting());
    for (int i = 1; i <= rules::kHandSlots; ++i)
        parts << t.imgOppDeck(i).name << flag(t.imgYourDeck(i).img.visible);
    return parts.join('|');
}
