#pragma once

#include "cards/card_face.h"
#include "common/window_title.h"
#include "match/rules.h"
#include "match/table_state.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <optional>

class ChatLog;
class Game;
class Match;

// One place of a row on the table: the card picture and its number label.
struct TablePlace {
    CardPicture img; // empty name: no card
    CardLabel lbl;

    bool operator==(const TablePlace&) const = default;
};

// One of this player's four hand slots.
struct HandSlot {
    CardPicture img; // the face once the first set begins, the back (silver) before; hidden once played
    CardLabel lbl; // the signed value, "+3" / "-3"
    bool enabled = false; // only during this player's turn
    bool flipVisible = false; // the sign toggle of a flip card (img shows the chosen sign)

    bool operator==(const HandSlot&) const = default;
};

// The match table. Both programs run the same table: this player's side is decided here, the
// opponent's side is a mirror built from its messages. Every player action is one call
// (cmdTurn_Click, cmdStand_Click, imgYourDeck_DblClick, imgFlip_Click, sendChatLine); a screen
// only draws the fields below and forwards input. Every change emits changed().
//
// The turn signal (lblPTurn) and this player's total (lblYourTotal) have change hooks that run
// inside their setters: a turn signal of 1 starts the turn or hands it back, a total of exactly
// 20 stands.
class FrmMain : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = window_title::program();
    static inline const QString kEndTurn = QStringLiteral("end turn");
    static inline const QString kStand = QStringLiteral("stand");

    // Where a set result comes from: decided on this table (the peer is told), or the peer's "[Bust]".
    enum class ResultFrom { ThisTable, Peer };

    FrmMain(Game& game, Match& match);
    ~FrmMain() override;

    // --- The hand, filled before the first set (deck screen confirm) ---
    // Exactly four hand codes (p, m, g or h and a value 1..6), for slots 1 to 4 in order.
    // Anything else is refused and the hand stays as it was.
    bool setLstYourDeck(const QStringList& hand);
    const QStringList& lstYourDeck() const { return m_lstYourDeck; }
    QString handCard(int slot) const; // slot 1..4
    // Draws the hand's faces and sign toggles (the waiting screen, when the first set begins).
    void drawHand();

    // --- Public operations of the table ---
    void StartAfterReset();
    void StartTurn();
    void EndTurn();
    void Stand();
    // Ends the set with this player's result.
    void Bust(SetResult result, ResultFrom from);
    // Clears both rows and totals for a new set and tells the peer "[Rset]".
    void ResetRound();

    // --- Player actions ---
    void cmdTurn_Click(); // "end turn"
    void cmdStand_Click(); // "stand"
    void imgYourDeck_DblClick(int index); // play hand slot 1..4
    void imgFlip_Click(int index); // turn the sign of the flip card in slot 1..4
    // The chat line on the table goes through the lobby's chat.
    QString txtSend() const { return m_txtSend; }
    void setTxtSend(const QString& text);
    void txtSend_KeyPress(int key); // Enter sends the line
    void sendChatLine(const QString& text); // setTxtSend + Enter

    // --- Received from the peer; each returns false when the move does not fit the table
    // (out of turn, out of place, no set running) and then changes nothing ---
    bool receiveTurn();
    bool receiveStand();
    bool receiveCard(const QString& code);
    bool receiveHand(const QString& payload);
    bool receiveBust(const QString& digit);
    bool receiveReset();

    // --- State fields ---
    int lblPTurn() const { return m_lblPTurn; } // turn signal -1, 0, 1
    void setLblPTurn(int signal); // runs lblPTurn_Change
    StandState standState() const { return m_standState; } // who has stood in the running set
    QString lblWhoStarts() const; // role flag of the starter, "-1" until drawn
    bool lblResetSwtch() const { return m_lblResetSwtch; } // the peer's "[Rset]" has arrived
    int lblYourTotal() const { return m_lblYourTotal; }
    void setLblYourTotal(int total); // runs lblYourTotal_Change
    bool lblYourTotalTag() const { return m_lblYourTotalTag; } // skip the next turn sound once
    int lblOppTotal() const { return m_lblOppTotal; }
    const QStringList& lstYourPlay() const { return m_lstYourPlay; }
    bool lstYourPlayTag() const { return m_lstYourPlayTag; } // a hand card was played this turn
    const QStringList& lstOppPlay() const { return m_lstOppPlay; }
    bool imgYourWins(int i) const; // set-win markers 1..3, lit in order
    bool imgOppWins(int i) const;
    int yourWins() const { return m_yourWins; }
    int oppWins() const { return m_oppWins; }
    bool dealPending() const { return m_deal.isActive(); }

    // --- What the screen draws ---
    bool enabled() const { return m_enabled; } // the whole table takes input
    void setEnabled(bool enabled);
    QString lblYourName() const { return m_lblYourName; }
    QString lblOppName() const { return m_lblOppName; }
    const TablePlace& imgYourPlay(int i) const { return m_yourPlay.at(i); } // 0..8
    const TablePlace& imgOppPlay(int i) const { return m_oppPlay.at(i); }
    const HandSlot& imgYourDeck(int i) const { return m_yourDeck.at(i - 1); } // 1..4
    const CardPicture& imgOppDeck(int i) const { return m_oppDeck.at(i - 1); } // 1..4: back, or empty once played
    bool shpYourTurn() const { return m_shpYourTurn; }
    bool shpOppTurn() const { return m_shpOppTurn; }
    bool lblTurnVisible() const { return m_lblTurnVisible; }
    bool cmdTurnVisible() const { return m_cmdTurnVisible; }
    bool lblStandVisible() const { return m_lblStandVisible; }
    bool cmdStandVisible() const { return m_cmdStandVisible; }
    // "end turn" and "stand" can be clicked now.
    bool canEndTurn() const;
    bool canStand() const;
    bool canPlay(int index) const; // hand slot 1..4 takes a double-click now
    bool canFlip(int index) const;
    // The chat log, newest line first (the lobby's), as text and as the log a view follows.
    QString txtOutput() const;
    ChatLog* chatLog() const;

    // --- The table in words ---
    // Beside each side's turn lamp: "Stood" once that side has stood, else "Your turn" or
    // "Bob's turn" while that side has the turn, else nothing.
    QString yourStatus() const;
    QString oppStatus() const;
    bool youStood() const { return m_standState == StandState::YouStood || bothStood(); }
    bool oppStood() const { return m_standState == StandState::OppStood || bothStood(); }
    bool bothStood() const { return m_standState == StandState::BothStood; }
    // The set score beside the win markers, this player first: "2 \u2013 1".
    QString setScore() const;
    // Why the set ended, in the terms of this table.
    QString resultReason(SetResult result) const;
    // The result of the set that ended last on this table; none before the first.
    std::optional<SetResult> lastSetResult() const { return m_lastSetResult; }
    // A single click on a hand card selects it; the hint line says how to play it.
    void selectHand(int index);
    int selectedHand() const { return m_selectedHand; }
    QString handHint() const;

    // A set is being played on this table (from its start until its result).
    bool setRunning() const { return m_setRunning; }
    // It is this player's turn.
    bool yourTurn() const { return m_yourTurn; }
    // What the peer has done in its turn so far.
    struct PeerTurn {
        bool dealt = false; // its card has come
        bool playedHand = false;
    };
    PeerTurn peerTurn() const { return { m_oppDealt, m_oppPlayedHand }; }

Q_SIGNALS:
    void changed();

private:
    void lblPTurn_Change();
    void lblYourTotal_Change();
    void Deal_Timer();
    void setTurnControls(bool visible);
    void opponentTurnBegins();
    void decideBothStood();
    SetResult standingResult() const;
    bool starts() const;
    bool peerMayMove();
    void greyMainDeckCards(QStringList& play, std::array<TablePlace, rules::kPlaces>& places);
    void placeCard(QStringList& play, std::array<TablePlace, rules::kPlaces>& places, const QString& code);
    std::optional<SetResult> expectedPeerResult() const;
    void emitChanged() { Q_EMIT changed(); }

    Game& m_game;
    Match& m_match;
    QTimer m_deal;

    int m_lblPTurn = -1;
    StandState m_standState = StandState::Nobody;
    bool m_lblResetSwtch = false;
    int m_lblYourTotal = 0;
    bool m_lblYourTotalTag = false;
    int m_lblOppTotal = 0;
    QStringList m_lstYourPlay;
    bool m_lstYourPlayTag = false;
    QStringList m_lstOppPlay;
    QStringList m_lstYourDeck;
    int m_yourWins = 0;
    int m_oppWins = 0;
    std::optional<SetResult> m_lastSetResult;

    bool m_enabled = true;
    QString m_lblYourName;
    QString m_lblOppName;
    std::array<TablePlace, rules::kPlaces> m_yourPlay;
    std::array<TablePlace, rules::kPlaces> m_oppPlay;
    std::array<HandSlot, rules::kHandSlots> m_yourDeck;
    std::array<CardPicture, rules::kHandSlots> m_oppDeck;
    bool m_shpYourTurn = false;
    bool m_shpOppTurn = false;
    bool m_lblTurnVisible = false;
    bool m_cmdTurnVisible = false;
    bool m_lblStandVisible = false;
    bool m_cmdStandVisible = false;
    QString m_txtSend;

    // What the peer may still do; its messages are checked against these.
    bool m_setRunning = false;
    bool m_yourTurn = false;
    bool m_oppDealt = false; // the opponent's card of this turn has come
    bool m_oppPlayedHand = false; // the opponent played a hand card this turn
    int m_selectedHand = 0; // 0: none
};
