#pragma once

#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>

// How many of the peer's chat lines are shown: at most kLines within any window of time (the link
// counts in ticks of its pump, twenty to a second), so that a flood of chat neither buries the lobby
// nor keeps the pump from the moves behind it. Lines over the rate are dropped; the first drop after
// a window without drops asks for kNotice, so one burst gives one notice however long it lasts.
class ChatRateLimit {
public:
    static constexpr int kLines = 20;
    static inline const QString kNotice = QStringLiteral("Your opponent's chat is too fast; some lines were not shown.");

    enum class Verdict { Show, Drop, DropWithNotice };

    explicit ChatRateLimit(qint64 window)
        : m_window(window)
    {
    }

    // A line arrived at `now` (a clock that never goes back).
    Verdict admit(qint64 now);
    void reset();

private:
    qint64 m_window;
    std::deque<qint64> m_shown;
    std::optional<qint64> m_lastDrop;
};
