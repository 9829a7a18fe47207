/*
 * Builds the chat column: a log view that takes the spare height, above one input line capped at
 * the chat input length.
 */
#include "ui/chat_column.h"

#include "net/chat_log_view.h"
#include "ui/colours.h"

#include <QVBoxLayout>

ChatColumn::ChatColumn(const QString& tip, QWidget* parent)
    : QWidget(parent)
    , m_view(new ChatLogView(this))
    , m_line(new QLineEdit(this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_view->setFont(colours::textFont(10));
    m_view->setObjectName(QStringLiteral("txtOutput"));
    m_line->setObjectName(QStringLiteral("txtSend"));
    m_line->setMaxLength(int(FrmConnect::kMaxChatInput));
    m_line->setToolTip(tip);
    column->addWidget(m_view, 1);
    column->addWidget(m_line);
}

void ChatColumn::setLog(ChatLog* log) { m_view->setLog(log); }

void ChatColumn::setLine(const QString& text)
{
    // Writing only on a change keeps the cursor where the player left it when the model sends back
    // the same text.
    if (m_line->text() != text)
        m_line->setText(text);
}
