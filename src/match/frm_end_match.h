#pragma once

#include "common/window_title.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class Game;
class Match;

// The end-of-match screen: the deciding set's result as the end-of-set screen tells it, the match's
// result, the sets, the credits won or lost and the record after it; then "ok" after a second
// together with the summary in both chats; "ok" goes back to the lobby and ends the match.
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
    // Shows the result (after the deciding set's, when given); "ok" and the summary follow after
    // the delay. The sets, credits and record are read now, after SaveDetails.
    void showResult(const QString& text, const QString& setText = {}, const QString& reason = {});

    // Player action: "ok" after a match.
    void cmdcontinue_Click();

    QString lblEnd() const { return m_lblEnd; }
    // The deciding set: its result and why it ended (empty when the match ended otherwise).
    QString lblSet() const { return m_lblSet; }
    QString lblReason() const { return m_lblReason; }
    // "Sets: you 3, your opponent 1.", the credits won or lost (empty without a stake) and the
    // record after the match, one line each.
    QStringList summary() const { return m_summary; }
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
    QString m_lblSet;
    QString m_lblReason;
    QStringList m_summary;
    bool m_continueVisible = false;
};
