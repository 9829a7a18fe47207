#pragma once

#include <QDir>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <memory>

class Game;

namespace computer {

// Practice from the setup screen: when the player hosts with "Computer" chosen, a computer
// player (kelvex-computer) is started to join, in its own profile folder. It goes when the link
// ends (the setup screen shows again) or the program ends.
class PracticePartner : public QObject {
    Q_OBJECT

public:
    static inline const QString kProgram = QStringLiteral("kelvex-computer");
    static inline const QString kFolder = QStringLiteral("computer");
    static constexpr int kGraceMs = 3000;
    // The computer stays for match after match; it goes when the player leaves.
    static constexpr int kMatches = 1000000;

    // `program`: the computer player's executable; `folder`: its profile folder.
    PracticePartner(Game& game, QString program, QDir folder, quint16 port, QStringList extraArguments = {},
        QObject* parent = nullptr);
    ~PracticePartner() override;

    bool isRunning() const { return m_child && m_child->state() != QProcess::NotRunning; }
    qint64 processId() const { return m_child ? m_child->processId() : 0; }

Q_SIGNALS:
    void childStarted();
    void childEnded();

private:
    void start();
    void failed(const QString& why);
    // The computer leaves by itself once the link is gone; it is ended if it lingers.
    void letGo();
    void end();

    Game& m_game;
    QString m_program;
    QDir m_folder;
    quint16 m_port;
    QStringList m_extraArguments;
    std::unique_ptr<QProcess> m_child;
    QTimer m_grace;
};

} // namespace computer
