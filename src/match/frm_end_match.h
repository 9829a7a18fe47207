#pragma once

#include "common/window_title.h"

#include <QObject>
#include <QString>
#include <QTimer>

class Game;
class Match;

// The end-of-match screen: the result, then "ok" after a second together with the summary in
// both chats; "ok" goes back to the lobby and ends the match.
class FrmEndMatch : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = window_title::program();
    static inline const QString kWon = QStringLiteral("you have won the match");
    static inline const QString kLost = QStringLiteral("you have been defeated");
    static inline const QString kOk = QStringLiteral("ok");
    static inline const QString kCompleted = QStringLiteral("[Game Completed]");
    static constexpr int kDashes = 35;

    FrmEndMatch(Game& game, Match& match);
    ~FrmEndMatch() override;

    // Records the match result (once per match) and saves the profile.
    void SaveDetails(bool won);
    // Shows the result; "ok" and the summary follow after the delay.
    void showResult(const QString& text);

    // Player action: "ok" after a match.
    void cmdcontinue_Click();

    QString lblEnd() const { return m_lblEnd; }
    QString lblContinue() const { return kOk; }
    bool continueVisible() const { return m_continueVisible; }

Q_SIGNALS:
    void changed();

private:
    void tmrButtonAppear_Timer();

    Game& m_game;
    Match& m_match;
    QTimer m_tmrButtonAppear;
    QString m_lblEnd;
    bool m_continueVisible = false;
};
