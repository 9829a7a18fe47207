#pragma once

#include <QObject>
#include <QString>

#include <memory>

class FrmBust;
class FrmCards;
class FrmEndMatch;
class FrmMain;
class FrmWaiting;
class FrmWager;
class Game;

// One match, from the lobby's continue (or the first message of a match from the
// peer) until its result is recorded or the link is lost. Game owns it; the
// models of the match (wager, deck screen, table) hang from it, so a new match
// always starts from fresh state.
class Match : public QObject {
    Q_OBJECT

public:
    explicit Match(Game& game, QObject* parent = nullptr);
    ~Match() override;

    // The stake agreed for this match, as text.
    QString lastWager() const { return m_lastWager; }
    void setLastWager(const QString& stake) { m_lastWager = stake; }
    // Which side begins the sets: "0" or "1", compared with the role; "-1" until drawn.
    QString whoStarts() const { return m_whoStarts; }
    void setWhoStarts(const QString& starter) { m_whoStarts = starter; }
    // The peer's "[1p2p]": taken only before the first set starts.
    bool receiveWhoStarts(const QString& starter);

    // The deck screen and the wager screen, loaded on first use.
    FrmCards& cards();
    FrmCards* cardsIfLoaded() { return m_cards.get(); }
    FrmWager& wager();
    FrmWager* wagerIfLoaded() { return m_wager.get(); }
    // The table, made on first use.
    FrmMain& table();
    // The waiting screen before the first set, made on first use.
    FrmWaiting& waiting();
    // The end-of-set screen while a set result is shown; null otherwise.
    FrmBust* bust() { return m_bust.get(); }
    // The end-of-match screen once the match is decided; null before.
    FrmEndMatch* endMatch() { return m_endMatch.get(); }

    // The first set has started.
    bool begun() const { return m_begun; }
    void setBegun() { m_begun = true; }
    // The match has its result: messages of a next match no longer belong here.
    bool finished() const { return m_finished; }

    // A set result: the end-of-set screen is made and shown.
    FrmBust& showBust(const QString& text, const QString& reason = {});
    // The next set starts: the end-of-set screen goes.
    void unloadBust();
    // The third set win: the end-of-match screen records the result and is shown.
    void finish(bool won);

    // A peer's move that arrives while this table's next set is due but not yet started (both
    // players are ready, the poll has not fired) starts it first.
    void startIfDue();

    // The match result into the profile, once per match and never after the link has gone.
    bool recordResult(bool won);
    bool resultRecorded() const { return m_resultRecorded; }

Q_SIGNALS:
    void bustChanged();
    void endMatchChanged();

private:
    Game& m_game;
    QString m_lastWager = QStringLiteral("0");
    QString m_whoStarts = QStringLiteral("-1");
    std::unique_ptr<FrmCards> m_cards;
    std::unique_ptr<FrmWager> m_wager;
    std::unique_ptr<FrmMain> m_table;
    std::unique_ptr<FrmWaiting> m_waiting;
    std::unique_ptr<FrmBust> m_bust;
    std::unique_ptr<FrmEndMatch> m_endMatch;
    bool m_begun = false;
    bool m_finished = false;
    bool m_resultRecorded = false;
};
