#pragma once

#include "cards/card_face.h"
#include "common/window_title.h"
#include "rules/table_core.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <optional>

class ChatLog;
struct CardCode;
struct DealRandomness;
struct DealReveal;
class Game;
struct HandPlay;
class Match;
struct SlotReveal;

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
// opponent's side is a mirror built from its messages. The rules and their state are the core's
// (rules::TableCore): every move, this player's or the peer's, goes through it, and what it
// refuses changes nothing. The table adds what the screens draw, the sounds, the messages and
// the timers. Every player action is one call (cmdTurn_Click, cmdStand_Click,
// imgYourDeck_DblClick, imgFlip_Click, sendChatLine); a screen only draws the fields below and
// forwards input. Every change emits changed().
//
// The turn signal (lblPTurn) and this player's total (lblYourTotal) have change hooks, run when
// they change: a turn signal of 1 starts the turn or hands it back, a total of exactly 20 stands.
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
    bool receiveCard(const CardCode& card);
    bool receiveHand(const HandPlay& play);
    // The peer's result for this table.
    bool receiveBust(SetResult result);
    bool receiveReset();
    // The proof's messages at the table: randomness for this player's deal, the secret behind the
    // peer's next card, the side-deck card behind its next hand card. A forgery ends the match.
    void receiveRandomness(const DealRandomness& randomness);
    void receiveDeal(const DealReveal& reveal);
    void receiveShow(const SlotReveal& show);
    // A peer that begins every set gets the randomness for its first card as soon as that set is
    // certain to come (who starts is known, or the last set ended), so its first deal never waits.
    void randomnessForNextSet();
    // The link is going: a set whose result no move still open can change ends with that result,
    // told to nobody. Returns it; none when the set could still go either way or none runs.
    std::optional<SetResult> settleKnownSet();

    // --- State fields ---
    // The rules' state: totals, rows, stands, turn, hands, score.
    const rules::TableCore& core() const { return m_core; }
    int lblPTurn() const { return m_lblPTurn; } // turn signal -1, 0, 1
    StandState standState() const { return m_core.standState(); } // who has stood in the running set
    QString lblWhoStarts() const; // role flag of the starter, "-1" until drawn
    bool lblResetSwtch() const { return m_lblResetSwtch; } // the peer's "[Rset]" has arrived
    int lblYourTotal() const { return m_core.total(rules::Side::You); }
    bool lblYourTotalTag() const { return m_lblYourTotalTag; } // skip the next turn sound once
    int lblOppTotal() const { return m_core.total(rules::Side::Opp); }
    // Each side's row in card codes.
    QStringList lstYourPlay() const;
    QStringList lstOppPlay() const;
    // The set-win markers lit on each side; the deciding set lights none, its end-of-match
    // screen stands in for it.
    int yourWins() const;
    int oppWins() const;
    // This player's card is still to come: its timer runs, or the peer's randomness for it.
    bool dealPending() const { return m_deal.isActive() || m_dealAwaitsRandomness; }

    // --- What the screen draws ---
    bool enabled() const { return m_enabled; } // the whole table takes input
    void setEnabled(bool enabled);
    QString lblYourName() const { return m_lblYourName; }
    QString lblOppName() const { return m_lblOppName; }
    const TablePlace& imgYourPlay(int i) const { return m_yourPlay.at(i); } // 0..8
    const TablePlace& imgOppPlay(int i) const { return m_oppPlay.at(i); }
    const HandSlot& imgYourDeck(int i) const { return m_yourDeck.at(i - 1); } // 1..4
    CardPicture imgOppDeck(int i) const; // 1..4: back, or empty once played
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
    // The set score beside the win markers, in the order the sides sit: the opponent's (on top)
    // first, this player's second, "1 \u2013 2".
    QString setScore() const;
    // The result of the set that ended last on this table; none before the first.
    std::optional<SetResult> lastSetResult() const { return m_core.lastResult(); }
    // A single click on a hand card selects it; the hint line says how to play it.
    void selectHand(int index);
    int selectedHand() const { return m_selectedHand; }
    QString handHint() const;

    // A set is being played on this table (from its start until its result).
    bool setRunning() const { return m_core.running(); }
    // It is this player's turn.
    bool yourTurn() const { return m_core.toMove(rules::Side::You); }

Q_SIGNALS:
    void changed();

private:
    using Places = std::array<TablePlace, rules::kPlaces>;

    void StartTurn();
    void EndTurn();
    void Stand();
    // Ends the set with the result the core reached.
    void Bust(ResultFrom from);
    void setLblPTurn(int signal); // runs lblPTurn_Change
    void lblPTurn_Change();
    void yourTotalChanged(); // runs lblYourTotal_Change
    void lblYourTotal_Change();
    void Deal_Timer();
    // This player's next main-deck card: the proof's, or the own draw with a peer that cannot prove.
    std::optional<int> drawnValue();
    void setTurnControls(bool visible);
    void opponentTurnBegins();
    bool starts() const;
    bool peerMayMove();
    bool youStood() const { return m_core.stood(rules::Side::You); }
    bool oppStood() const { return m_core.stood(rules::Side::Opp); }
    // Why the set ended, in the terms of this table.
    QString resultReason(SetResult result) const;
    void greyMainDeckCards(rules::Side side, Places& places);
    // Draws the card the core just placed last in the side's row.
    void placeCard(rules::Side side, Places& places, const QString& code);
    void emitChanged() { Q_EMIT changed(); }

    Game& m_game;
    Match& m_match;
    QTimer m_deal;
    // The deal is due but the peer's randomness for it has not come yet.
    bool m_dealAwaitsRandomness = false;

    rules::TableCore m_core;
    int m_lblPTurn = -1;
    bool m_lblResetSwtch = false;
    bool m_lblYourTotalTag = false;
    QStringList m_lstYourDeck; // the hand's codes, a flip card with the sign it shows

    bool m_enabled = true;
    QString m_lblYourName;
    QString m_lblOppName;
    Places m_yourPlay;
    Places m_oppPlay;
    std::array<HandSlot, rules::kHandSlots> m_yourDeck;
    bool m_shpYourTurn = false;
    bool m_shpOppTurn = false;
    bool m_lblTurnVisible = false;
    bool m_cmdTurnVisible = false;
    bool m_lblStandVisible = false;
    bool m_cmdStandVisible = false;
    QString m_txtSend;
    int m_selectedHand = 0; // 0: none
};
