#pragma once

#include "app/platform.h"

#include <QObject>
#include <QString>
#include <QTimer>

// How long the peer has taken over a move that only it can make: its turn at the table, its
// answer in the wager, its continue after a set, its "[Play]" after the deck screen. Keep-alives
// keep a link open but move nothing, so a peer could otherwise hold the player forever. The count
// runs from the moment the move became the peer's: what the peer does inside it (a card, a hand
// card, a stand within its turn) does not start it again, or a peer could stretch one turn move
// by move. After kLimitMs the watch is overdue: the screens show kNotice with a Leave button,
// and the game goes on meanwhile.
class PeerMoveWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimitMs = 3 * 60 * 1000;
    static inline const QString kNotice = QStringLiteral("Your opponent has not moved for 3 minutes.");
    static inline const QString kLeave = QStringLiteral("Leave");

    explicit PeerMoveWatch(const Timing& timing, QObject* parent = nullptr);

    // It is the peer's move from now on (again): the count starts over and a notice goes. At a
    // timing scale of 0 nothing is counted.
    void waitForPeer();
    // The peer moved inside the move still awaited: the count goes on from where it began (it
    // starts only when nothing was being counted), and an overdue notice stays.
    void keepWaiting();
    // Nothing is awaited from the peer any more.
    void stop();

    bool waiting() const { return m_limit.isActive() || m_overdue; }
    bool overdue() const { return m_overdue; }

Q_SIGNALS:
    void overdueChanged(bool overdue);

private:
    void setOverdue(bool overdue);

    QTimer m_limit;
    bool m_overdue = false;
};
