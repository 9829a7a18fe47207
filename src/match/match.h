#pragma once

#include "net/role.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Dispatcher;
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
//
// The match owns the order of the road: lobby → wager → deck → table. The lobby's
// continue enters the wager (enterWager); the wager and the deck screen only say
// what happened (FrmWager::agreed, FrmCards::deckConfirmed) and the match takes the next step.
class Match : public QObject {
    Q_OBJECT

public:
    // Registers the handlers of its table's moves and of its wager's answer on `dispatcher`.
    Match(Game& game, Dispatcher& dispatcher, QObject* parent = nullptr);
    ~Match() override;

    // The peer's moves and answers belong here: this is the current match, unfinished, on a live link.
    bool takesMoves() const;

    // The stake agreed for this match, in credits; 0 until the wager is agreed.
    qint64 stake() const { return m_stake; }
    void setStake(qint64 stake) { m_stake = stake; }
    // Which side begins the sets; none until drawn.
    std::optional<Role> starter() const { return m_starter; }
    void setStarter(std::optional<Role> starter) { m_starter = starter; }
    // The host draws the starter and tells the peer.
    void drawStarter();
    // The peer's "[1p2p]": taken only before the first set starts.
    bool receiveStarter(Role starter);

    // The road. The lobby's continue: the wager screen opens over the deck screen and the host
    // draws the starter.
    void enterWager();
    // The wager screen, loaded by the road or by an offer that reaches a joiner still in the lobby.
    FrmWager& loadWager();
    // The deck screen; loading it clears the table, which tells the peer.
    FrmCards& loadCards();
    // The deck is confirmed: the table takes a hand drawn from the side deck, the peer hears that
    // this player is ready, and the waiting screen shows until the peer is ready too. The
    // simulation seats its players here as well.
    void confirmDeck();

    // What exists now: the wager and the deck screen once loaded, null before.
    FrmWager* wager() { return m_wager.get(); }
    FrmCards* cards() { return m_cards.get(); }
    // The table and the waiting screen before the first set, made with the match.
    FrmMain& table() { return *m_table; }
    FrmWaiting& waiting() { return *m_waiting; }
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

    // The link is going: a set whose result is already certain is settled. Says whether this player
    // took the match when that set decided it; none when the match is still open.
    std::optional<bool> settleKnownSet();

    // The match result into the profile, once per match and never after the link has gone.
    bool recordResult(bool won);

private:
    void registerHandlers(Dispatcher& dispatcher);
    // The wager is agreed: the stake is taken and saved, and the deck screen is released.
    void wagerAgreed(qint64 stake);

    Game& m_game;
    qint64 m_stake = 0;
    std::optional<Role> m_starter;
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
