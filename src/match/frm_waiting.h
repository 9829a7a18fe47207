#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class Game;
class Match;

// The waiting screen over the disabled table until the peer's "[Play]" has come; then the hand
// is drawn, the table handed back and the first set started. The "[Play]" is a move the peer
// owes: the peer-move watch counts meanwhile, and its notice offers Leave.
class FrmWaiting : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Waiting for opponent");
    static inline const QString kWaiting = QStringLiteral("Waiting...");

    FrmWaiting(Game& game, Match& match);
    ~FrmWaiting() override;

    // The deck screen's confirm, after it filled the hand and sent "[Play]": shows the table
    // disabled with this screen on top and polls for the peer's "[Play]" (tmrTagCheck). Until it
    // comes the peer-move watch counts.
    void startWaiting();
    // The peer's "[Play]"; may come before startWaiting(). It ends the count of the wait.
    void receivePlay();

    bool lblWaitingTag() const { return m_lblWaitingTag; }
    bool isWaiting() const { return m_tmrTagCheck.isActive(); }
    // Starts the first set now if it is due but the poll has not seen it yet.
    void startIfDue();

Q_SIGNALS:
    void changed();

private:
    void tmrTagCheck_Timer();

    Game& m_game;
    Match& m_match;
    QTimer m_tmrTagCheck;
    bool m_lblWaitingTag = false;
};
