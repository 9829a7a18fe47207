#include "net/chat_log.h"

ChatLog::ChatLog(QObject* parent)
    : QObject(parent)
{
}

void ChatLog::add(const QString& line)
{
    const QString clean = oneLine(line);
    m_lines.prepend(clean);
    if (m_lines.size() > kMaxLines)
        m_lines.removeLast();
    Q_EMIT lineAdded(clean);
}

QString ChatLog::text() const
{
    QString all;
    for (const QString& line : m_lines)
        all += line + QStringLiteral("\r\n");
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
