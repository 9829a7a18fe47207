#pragma once

#include "net/role.h"

#include <QObject>
#include <QString>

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
    // The lobby's continue has brought the player here; before that nothing can be clicked.
    bool entered() const { return m_entered; }
    // Why there is no button to press: an amount above the player's credits. Empty otherwise.
    QString hint() const;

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
};
