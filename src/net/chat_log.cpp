/*
 * Keeps the chat log newest first and capped at kMaxLines. Each text is flattened to one line
 * before it is stored, emitted, or read back as a list or as CR LF text.
 */
#include "net/chat_log.h"

ChatLog::ChatLog(QObject* parent)
    : QObject(parent)
{
}

void ChatLog::add(const ChatLine& line)
{
    // The cleaned copy is what is both stored and emitted. Replacement is one character for one
    // character, so peerFrom and peerLength still point at the same text.
    const ChatLine clean { line.origin, oneLine(line.text), line.peerFrom, line.peerLength };
    m_entries.prepend(clean);
    // Each add drops at most one entry, so on the 301st line the oldest one goes.
    if (m_entries.size() > kMaxLines)
        m_entries.removeLast();
    Q_EMIT lineAdded(clean);
}

QStringList ChatLog::lines() const
{
    QStringList texts;
    texts.reserve(m_entries.size());
    for (const ChatLine& line : m_entries)
        texts.append(line.text);
    return texts;
}

QString ChatLog::text() const
{
    QString all;
    for (const ChatLine& line : m_entries)
        all += line.text + QStringLiteral("\r\n");
    return all;
}

QString ChatLog::oneLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    }
    return out;
}
