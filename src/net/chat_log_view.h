#pragma once

#include <QPlainTextEdit>
#include <QPointer>

class ChatLog;

// Shows a chat log, newest line on top. Each new line is put in at the top and the oldest taken
// off the bottom: the work per line does not grow with the log.
class ChatLogView : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ChatLogView(QWidget* parent = nullptr);

    // Shows this log from now on (null: none).
    void setLog(ChatLog* log);

private:
    void addLine(const QString& line);
    void dropOldest();

    QPointer<ChatLog> m_log;
    qsizetype m_lines = 0;
};
