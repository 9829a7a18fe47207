#pragma once

#include <QPlainTextEdit>
#include <QPointer>

class ChatLog;
struct ChatLine;

// Shows a chat log, newest line on top. Each new line is put in at the top and the oldest taken
// off the bottom: the work per line does not grow with the log.
//
// Each line is drawn by where it came from, so that no line of the other game can pass for this
// program's notice, even where the colours are hard to tell apart: this program's notices in bold,
// the player's own lines plain, and the other game's lines plain, in a warm colour of their own and
// behind kPeerMarker, which no line of this program carries. A peer's line wrapped in a narrow view
// goes on without its marker, but never in bold.
class ChatLogView : public QPlainTextEdit {
    Q_OBJECT

public:
    static inline const QString kPeerMarker = QStringLiteral("\u00BB ");

    explicit ChatLogView(QWidget* parent = nullptr);

    // Shows this log from now on (null: none).
    void setLog(ChatLog* log);

private:
    void addLine(const ChatLine& line);
    void dropOldest();

    QPointer<ChatLog> m_log;
    qsizetype m_lines = 0;
};
