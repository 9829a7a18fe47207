#include "net/peer_move_watch.h"

PeerMoveWatch::PeerMoveWatch(const Timing& timing, QObject* parent)
    : QObject(parent)
{
    m_limit.setInterval(timing.interval(kLimitMs));
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &PeerMoveWatch::limitPassed);
    // As often as the pump ticks.
    m_recheck.setInterval(timing.interval(50));
    m_recheck.setSingleShot(true);
    connect(&m_recheck, &QTimer::timeout, this, &PeerMoveWatch::recheck);
}

void PeerMoveWatch::limitPassed()
{
    m_mark = m_pump ? m_pump->arrivals() : 0;
    recheck();
}

void PeerMoveWatch::recheck()
{
    if (m_pump && !m_pump->handledArrivals(m_mark)) {
        m_recheck.start();
        return;
    }
    setOverdue(true);
}

void PeerMoveWatch::waitForPeer()
{
    // At a timing scale of 0 (the simulation) every timer fires at once: no move could be in time.
    m_recheck.stop();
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
    m_recheck.stop();
    setOverdue(false);
}

void PeerMoveWatch::setOverdue(bool overdue)
{
    if (m_overdue == overdue)
        return;
    m_overdue = overdue;
    Q_EMIT overdueChanged(overdue);
}
