#pragma once

#include "lobby/frm_connect.h"

#include <QLineEdit>
#include <QWidget>

class ChatLog;
class ChatLogView;

// Hands what the player types in a chat line to its model: every edit, and Enter as the model's
// key press. The connections end with the line or the model.
template <class Model>
void connectChatLine(QLineEdit& line, Model& model)
{
    QObject::connect(&line, &QLineEdit::textEdited, &model, &Model::setTxtSend);
    QObject::connect(&line, &QLineEdit::returnPressed, &model, [&line, &model] {
        model.setTxtSend(line.text());
        model.txtSend_KeyPress(FrmConnect::kEnterKey);
    });
}

// The chat of the deck screen and the table: the log on top, the input line under it. The screen
// connects the line to its model (connectChatLine) and sets the line back from the model.
class ChatColumn : public QWidget {
    Q_OBJECT

public:
    ChatColumn(const QString& tip, QWidget* parent);

    void setLog(ChatLog* log);
    // Sets the input line when it differs (a set line loses its cursor place).
    void setLine(const QString& text);
    ChatLogView& view() { return *m_view; }
    QLineEdit& line() { return *m_line; }

private:
    ChatLogView* m_view;
    QLineEdit* m_line;
};
