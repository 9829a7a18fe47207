#pragma once

#include <QWidget>

class ChatLog;
class ChatLogView;
class QLineEdit;

// The chat of the deck screen and the table: the log on top, the input line under it. The screen
// hands what is typed to its model and sets the line back from the model.
class ChatColumn : public QWidget {
    Q_OBJECT

public:
    ChatColumn(const QString& tip, QWidget* parent);

    void setLog(ChatLog* log);
    // Sets the input line when it differs (a set line loses its cursor place).
    void setLine(const QString& text);
    ChatLogView& view() { return *m_view; }
    QLineEdit& line() { return *m_line; }

Q_SIGNALS:
    // The player typed in the line.
    void edited(const QString& text);
    // Enter in the line, with its text.
    void entered(const QString& text);

private:
    ChatLogView* m_view;
    QLineEdit* m_line;
};
