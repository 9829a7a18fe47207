#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The chat log of the whole game, newest line first: every chat line and notice of either player.
// The link owns it and the lobby writes to it; the lobby, the deck screen and the table show it
// through views that add each new line as it comes (lineAdded) instead of redrawing the log.
//
// Only the most recent kMaxLines lines are kept, so a talkative peer cannot make the log, or the
// work of showing it, grow without end. Each entry is one line: a line break or other control
// character in it becomes a space, so a peer cannot forge lines of its own (a "[(You) ...]" line).
class ChatLog : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxLines = 300;

    explicit ChatLog(QObject* parent = nullptr);

    // Adds the line on top; the oldest line goes once there are more than kMaxLines.
    void add(const QString& line);
    // Newest first.
    const QStringList& lines() const { return m_lines; }
    // The whole log as the player reads it: newest first, lines ended by CR LF.
    QString text() const;

    // Text with every control character (and line or paragraph separator) replaced by a space.
    static QString oneLine(const QString& text);

Q_SIGNALS:
    // The line as stored. A view that keeps kMaxLines lines drops its last one itself.
    void lineAdded(const QString& line);

private:
    QStringList m_lines;
};
