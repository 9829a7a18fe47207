#pragma once

#include "net/role.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class Game;

// Where this player stands in the negotiation.
enum class WagerState {
    Editing, // typing an amount; "offer" or "counter" shown while it is affordable
    Waiting, // waiting for the peer's answer ("Waiting..." shown, nothing to click)
    Considering, // an offer arrived: accept it or type a counter
    Agreed, // settled; the deck screen has taken over
};

// How a label button is shown: not at all, its caption alone (nothing to click), or whole.
enum class ButtonShow { Hidden, CaptionOnly, Shown };

// The wager screen ("Game Details"): the host offers first, the other side accepts or
// counters, until one side accepts; it then tells the match (agreed), which takes the stake.
// Loaded by the match: at the lobby's continue, or earlier by an offer that reaches a joiner
// still in the lobby. Dropped with the match.
//
// Only a match for 0 credits is open to a player whose stake could not be kept fair or kept at
// all: against a peer that cannot prove its cards (unless the setting Network/WagerUnproven
// allows it), or with a profile that cannot be saved. An offer is accepted only once the player
// has had it before their eyes for a moment; one that replaces another is shown as changed.
class FrmWager : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = QStringLiteral("Game Details");
    static inline const QString kHeader = QStringLiteral("wager");
    static inline const QString kCreditsTitle = QStringLiteral("Credits: ");
    static inline const QString kOffer = QStringLiteral("offer");
    static inline const QString kCounter = QStringLiteral("counter");
    static inline const QString kWaiting = QStringLiteral("Waiting...");
    static inline const QString kAccept = QStringLiteral("accept");
    static inline const QString kJoinerAmount = QStringLiteral("?");
    static inline const QString kOnlyZero = QStringLiteral("Only a match for 0 credits can be played.");
    // How long an offer shows before it can be accepted.
    static constexpr int kOfferSeenMs = 1000;

    explicit FrmWager(Game& game);
    ~FrmWager() override;

    // Host: "0" and an offer button. Joiner: "?", a disabled field and "Waiting...".
    void Form_Load();

    // What the screen draws.
    WagerState state() const { return m_state; }
    QString txtWager() const { return m_txtWager; }
    // The field and the buttons follow from the state and the amount.
    bool txtWagerEnabled() const;
    QString lblCredits() const { return m_lblCredits; }
    QString offerCaption() const;
    ButtonShow offerShow() const;
    bool acceptVisible() const;
    // Accept is there and takes a click: the offer has been on the screen for kOfferSeenMs.
    bool acceptReady() const;
    // The lobby's continue has brought the player here; before that nothing can be clicked.
    bool entered() const { return m_entered; }
    // Why there is no button to press: an amount above the player's credits, or above 0 while
    // only 0 may be staked. Empty otherwise.
    QString hint() const;
    // Why only a match for 0 credits can be played, while the negotiation runs on the screen;
    // empty when any amount the player can pay may be staked.
    QString refusal() const;
    // The most this player may offer or accept now.
    qint64 largestStake() const;
    // "The offer changed from 5 to 45.": a received offer replaced one this player had not
    // answered. Empty otherwise, and again once this player offers.
    QString offerChange() const { return m_offerChange; }

    // The lobby's continue: the real credits, then the screen is entered. A joiner who
    // already holds an offer sees it judged against those credits.
    void enterScreen(const QString& credits);

    // The player's actions; ignored when the button is not there to click.
    void setTxtWager(const QString& text); // typed
    void txtWager_LostFocus();
    void cmdcontinue_Click(); // offer or counter; Enter in the amount field does the same
    void cmdaccept_Click();

    // From the peer. An offer counts while the negotiation runs and this player has not
    // agreed; an acceptance only while this player waits on its own offer.
    void receiveOffer(qint64 amount);
    void receiveAccept();

    // Settles the amount in the field and tells the match, which takes the stake and releases
    // the deck screen. False (and nothing changes) when the amount is not affordable.
    bool Acceptwager();

Q_SIGNALS:
    void changed();
    // Both sides agree on this stake.
    void agreed(qint64 stake);

private:
    // The amount in the field is one this player can pay (as the credits shown say).
    bool affordable() const;
    // The amount in the field is 0, or stakes above 0 are open to this player.
    bool allowed() const;
    // Looks again at the peer's proof and the profile's saving; true when the refusal changed.
    bool updateRefusal();
    // Whether the setting Network/WagerUnproven lets this player wager with a peer that cannot
    // prove its cards (off unless "true", "1", "yes" or "on").
    bool wagersUnprovenAllowed() const;
    // The received offer is on the screen from now: accept waits its moment again.
    void showOffer();
    qint64 amount() const;
    qint64 credits() const;

    Game& m_game;
    Role m_role = Role::Host;
    WagerState m_state = WagerState::Editing;
    QString m_txtWager;
    QString m_lblCredits = QStringLiteral("100");
    bool m_entered = false;
    // This player has made an offer in this negotiation.
    bool m_offered = false;
    // An offer has arrived in this negotiation: from then on this player counters.
    bool m_countering = false;
    QString m_refusal;
    // Runs from the moment a received offer is on the screen; accept waits for it.
    QTimer m_tmrOfferSeen;
    bool m_offerSeen = false;
    // The last offer received since this player's own last offer.
    std::optional<qint64> m_lastOffer;
    QString m_offerChange;
};
