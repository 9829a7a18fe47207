#include "net/peer_move_watch.h"

PeerMoveWatch::PeerMoveWatch(const Timing& timing, QObject* parent)
    : QObject(parent)
{
    m_limit.setInterval(timing.interval(kLimitMs));
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { setOverdue(true); });
}

void PeerMoveWatch::waitForPeer()
{
    // At a timing scale of 0 (the simulation) every timer fires at once: no move could be in time.
    if (m_limit.interval() > 0)
        m_limit.start();
    setOverdue(false);
}

void PeerMoveWatch::keepWaiting()
{
    if (!waiting())
        waitForPeer();
}

void PeerMoveWatch::stop()
{
    m_limit.stop();
    setOverdue(false);
}

void PeerMoveWatch::setOverdue(bool overdue)
{
    if (m_overdue == overdue)
        return;
    m_overdue = overdue;
    Q_EMIT overdueChanged(overdue);
}
