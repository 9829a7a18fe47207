#pragma once

#include "rules/set_result.h"

#include <QObject>
#include <QString>
#include <QTimer>

class Game;
class Match;

// The end-of-set screen over the table: the result, then "continue" after a second. The next set
// starts once this player has continued (cleared the table, sent "[Rset]") and the peer's "[Rset]"
// has arrived. Made anew for every set result; the match drops it when the next set starts.
class FrmBust : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("End of Set");
    static inline const QString kWon = QStringLiteral("you have won the set");
    static inline const QString kLost = QStringLiteral("your opponent has won the set");
    static inline const QString kTied = QStringLiteral("the set is tied");
    static inline const QString kContinue = QStringLiteral("continue");
    static inline const QString kWaiting = QStringLiteral("waiting...");

    // The result in the screen's words.
    static QString caption(SetResult result);

    FrmBust(Game& game, Match& match);
    ~FrmBust() override;

    // Shows the result; the button follows after its delay.
    // The result and, under it, why the set ended.
    void showResult(const QString& text, const QString& reason = {});

    // Player action: "continue" after a set.
    void cmdcontinue_Click();

    QString lblBust() const { return m_lblBust; }
    QString lblReason() const { return m_lblReason; }
    QString lblContinue() const { return m_lblContinue; }
    // The whole button (caption, frame, hit label).
    bool continueVisible() const { return m_continueVisible; }
    // The caption alone, as plain text ("waiting...").
    bool lblContinueVisible() const { return m_lblContinueVisible; }
    // This player has continued and waits for the peer.
    bool waitingForReset() const { return m_tmrWaitforReset.isActive(); }
    // Starts the next set now if it is due (both have continued) but the poll has not seen it yet.
    void startIfDue();

Q_SIGNALS:
    void changed();

private:
    void tmrButtonAppear_Timer();
    void tmrWaitforReset_Timer();

    Game& m_game;
    Match& m_match;
    QTimer m_tmrButtonAppear;
    QTimer m_tmrWaitforReset;
    QString m_lblBust;
    QString m_lblReason;
    QString m_lblContinue = kContinue;
    bool m_continueVisible = false;
    bool m_lblContinueVisible = false;
};
