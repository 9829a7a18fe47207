#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Who a line of the chat log comes from. The views draw each kind in its own way, so nothing the
// other game sends can pass for this program's own notice.
enum class ChatOrigin {
    Notice, // this program's own notice: "[Connected with Bob]", "[The wager is agreed: 5 credits.]"
    Own, // a line this player typed
    Peer, // a "[Chat]" line from the other game, typed there or its program's notice: never trusted
};

struct ChatLine {
    ChatOrigin origin = ChatOrigin::Notice;
    QString text;
    // In a notice, the part the other game chose (its name in "[Connected with Bob]"), drawn as the
    // peer's: a name can be dressed as a notice too.
    qsizetype peerFrom = 0;
    qsizetype peerLength = 0;

    bool operator==(const ChatLine&) const = default;
};

// The chat log of the whole game, newest line first: every chat line and notice of either player,
// each with where it came from. The link owns it and the lobby writes to it; the lobby, the deck
// screen and the table show it through views that add each new line as it comes (lineAdded)
// instead of redrawing the log.
//
// Only the most recent kMaxLines lines are kept, so a talkative peer cannot make the log, or the
// work of showing it, grow without end. Each entry is one line: a line break or other control
// character in it becomes a space, so a peer cannot start a line of its own in the middle of one.
class ChatLog : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype kMaxLines = 300;

    explicit ChatLog(QObject* parent = nullptr);

    // Adds the line on top; the oldest line goes once there are more than kMaxLines.
    void add(const ChatLine& line);
    // Newest first.
    const QList<ChatLine>& entries() const { return m_entries; }
    // The entries' texts, newest first.
    QStringList lines() const;
    // The whole log as it was said, newest first, lines ended by CR LF. Only the views mark whose
    // each line is.
    QString text() const;

    // Text with every control character (and line or paragraph separator) replaced by a space.
    static QString oneLine(const QString& text);

Q_SIGNALS:
    // The line as stored. A view that keeps kMaxLines lines drops its last one itself.
    void lineAdded(const ChatLine& line);

private:
    QList<ChatLine> m_entries;
};
