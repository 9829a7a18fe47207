#pragma once

#include "net/role.h"
#include "proof/match_proof.h"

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
    // The host at the wager: a peer that cannot prove its cards gets the host's own draw; with one
    // that can, the two seeds draw it later; until the peer has said which it is, nothing yet.
    void drawStarterIfDue();
    // The peer's "[1p2p]": taken only before the first set starts; from a proving peer, only the
    // seeds' draw.
    bool receiveStarter(Role starter);

    // The peer's game proves its cards: every deal, hand and the starter of this match go through
    // the proof.
    bool proven() const;
    MatchProof& proof();
    // The proof's messages of the peer that set the match up.
    void takeSeal(const MatchSeal& seal);
    void takeSeed(const ProofValue& seed);
    // A forgery ends the match as the honest player's win; true when there was one.
    bool refuse(MatchProof::Verdict verdict);
    // The first set can begin: the starter is known and the hand is in.
    bool readyToStart() const;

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
    // The third set win: the end-of-match screen records the result and is shown with the
    // deciding set's result (`setText`, why it ended) above the match's.
    void finish(bool won, const QString& setText = {}, const QString& reason = {});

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
    // This side's seed goes once both seals are out; with both seeds the hand and the starter follow.
    void revealSeedIfDue();
    void seedsDrawn();

    Game& m_game;
    qint64 m_stake = 0;
    std::optional<Role> m_starter;
    std::unique_ptr<MatchProof> m_proof;
    bool m_enteredWager = false;
    bool m_handDrawn = false; // by the two seeds
    std::optional<bool> m_sealing; // decided at the deck's confirm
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
