/*
 * Keeps the times of recently shown lines in a sliding window and remembers the last drop, which
 * tells a new burst apart from one that is still going on.
 */
#include "net/chat_rate_limit.h"

ChatRateLimit::Verdict ChatRateLimit::admit(qint64 now)
{
    // A time at or before now minus the window leaves. With a window of 20, a line at 0 no longer
    // counts at 20.
    while (!m_shown.empty() && m_shown.front() <= now - m_window)
        m_shown.pop_front();
    if (qsizetype(m_shown.size()) < kLines) {
        m_shown.push_back(now);
        return Verdict::Show;
    }
    const bool newBurst = !m_lastDrop || *m_lastDrop <= now - m_window;
    m_lastDrop = now;
    return newBurst ? Verdict::DropWithNotice : Verdict::Drop;
}

void ChatRateLimit::reset()
{
    m_shown.clear();
    m_lastDrop.reset();
}
