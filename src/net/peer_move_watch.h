#pragma once

#include "app/platform.h"
#include "net/message_pump.h"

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
//
// What has arrived is not silence: when the limit passes while messages received before it still
// wait in the pump (a burst of chat ahead of the move), the watch re-checks every tick and is overdue
// only once all of those are handled and none was the move. Messages arriving after the limit do
// not put it off, so a peer that keeps chatting cannot hold the watch back.
class PeerMoveWatch : public QObject {
    Q_OBJECT

public:
    static constexpr int kLimitMs = 3 * 60 * 1000;
    static inline const QString kNotice = QStringLiteral("Your opponent has not moved for 3 minutes.");
    static inline const QString kLeave = QStringLiteral("Leave");

    explicit PeerMoveWatch(const Timing& timing, QObject* parent = nullptr);

    // The pump whose waiting messages the watch lets through before it is overdue; none by default.
    void setBacklog(const MessagePump* pump) { m_pump = pump; }

    // It is the peer's move from now on (again): the count starts over and a notice goes. At a
    // timing scale of 0 nothing is counted.
    void waitForPeer();
    // The peer moved inside the move still awaited: the count goes on from where it began (it
    // starts only when nothing was being counted), and an overdue notice stays.
    void keepWaiting();
    // Nothing is awaited from the peer any more.
    void stop();

    bool waiting() const { return m_limit.isActive() || m_recheck.isActive() || m_overdue; }
    bool overdue() const { return m_overdue; }
    // The limit has passed, but messages received before it still wait in the pump.
    bool waitingForArrived() const { return m_recheck.isActive(); }

Q_SIGNALS:
    void overdueChanged(bool overdue);

private:
    void setOverdue(bool overdue);
    void limitPassed();
    void recheck();

    QTimer m_limit;
    QTimer m_recheck;
    const MessagePump* m_pump = nullptr;
    // The chunks received when the limit passed: those must be handled first.
    quint64 m_mark = 0;
    bool m_overdue = false;
};
