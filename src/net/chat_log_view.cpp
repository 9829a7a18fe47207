#include "net/chat_log_view.h"

#include "net/chat_log.h"
#include "ui/colours.h"

#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace {

QTextCharFormat formatOf(ChatOrigin origin)
{
    QTextCharFormat format;
    format.setForeground(origin == ChatOrigin::Peer ? colours::peer : colours::normal);
    format.setFontWeight(origin == ChatOrigin::Notice ? QFont::Bold : QFont::Normal);
    return format;
}

void insertLine(QTextCursor& at, const ChatLine& line)
{
    if (line.origin == ChatOrigin::Peer) {
        at.insertText(ChatLogView::kPeerMarker + line.text, formatOf(ChatOrigin::Peer));
        return;
    }
    // A notice around what the peer chose: that part looks like the peer's lines, without the marker.
    const QString& text = line.text;
    const qsizetype end = line.peerFrom + line.peerLength;
    at.insertText(text.left(line.peerFrom), formatOf(line.origin));
    at.insertText(text.mid(line.peerFrom, line.peerLength), formatOf(ChatOrigin::Peer));
    at.insertText(text.mid(end), formatOf(line.origin));
}

} // namespace

ChatLogView::ChatLogView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    // An undo history would keep every line ever shown.
    document()->setUndoRedoEnabled(false);
}

void ChatLogView::setLog(ChatLog* log)
{
    if (m_log)
        m_log->disconnect(this);
    m_log = log;
    clear();
    m_lines = 0;
    if (!log)
        return;
    // Once, as a whole; after this line by line.
    QTextCursor end(document());
    end.beginEditBlock();
    for (const ChatLine& line : log->entries()) {
        if (m_lines++ > 0)
            end.insertBlock();
        insertLine(end, line);
    }
    end.endEditBlock();
    moveCursor(QTextCursor::Start);
    connect(log, &ChatLog::lineAdded, this, &ChatLogView::addLine);
}

void ChatLogView::addLine(const ChatLine& line)
{
    QTextCursor top(document());
    if (m_lines > 0) {
        top.insertBlock();
        top.movePosition(QTextCursor::Start);
    }
    insertLine(top, line);
    ++m_lines;
    if (m_lines > ChatLog::kMaxLines)
        dropOldest();
    // The newest line stays in view.
    moveCursor(QTextCursor::Start);
}

void ChatLogView::dropOldest()
{
    const QTextBlock last = document()->lastBlock();
    QTextCursor cut(document());
    // From the end of the line before it, so its line break goes too.
    cut.setPosition(last.position() - 1);
    cut.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    --m_lines;
}
