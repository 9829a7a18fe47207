#include "wager/frm_wager.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "cards/frm_cards.h"
#include "cards/table_handover.h"
#include "common/numeric_text.h"
#include "match/match.h"
#include "net/frm_connect.h"
#include "net/message_pump.h"
#include "profile/player_lists.h"

#include <algorithm>

FrmWager::FrmWager(Game& game, Match& match)
    : m_game(game)
    , m_match(match)
{
    if (const FrmConnect* lobby = m_game.link().lobby())
        m_role = lobby->role();
}

FrmWager::~FrmWager() = default;

void FrmWager::Form_Load()
{
    if (m_role == Role::Host) {
        // The host opens the negotiation.
        txtWager_Change(QStringLiteral("0"));
        m_offerShow = ButtonShow::Shown;
        m_state = WagerState::Editing;
    } else {
        txtWager_Change(kJoinerAmount);
        m_txtWagerEnabled = false;
        m_acceptVisible = false;
        m_offerCaption = kWaiting;
        m_offerShow = ButtonShow::CaptionOnly;
        m_state = WagerState::Waiting;
    }
    Q_EMIT changed();
}

QString FrmWager::lastwager() const { return m_match.lastWager(); }

qint64 FrmWager::amount() const { return std::max<qint64>(0, numeric::valueOf(m_txtWager)); }

qint64 FrmWager::credits() const { return m_game.lists().number(Detail::Credits); }

QString FrmWager::hint() const
{
    const bool mine = m_state == WagerState::Editing || m_state == WagerState::Considering;
    const qint64 c = numeric::valueOf(m_lblCredits);
    if (!m_entered || !mine || numeric::valueOf(m_txtWager) <= c)
        return {};
    return QStringLiteral("You have only %1 credits: type a smaller amount to %2.")
        .arg(numeric::text(c), m_state == WagerState::Considering || m_offerCaption == kCounter ? kCounter : kOffer);
}

void FrmWager::txtWager_Change(const QString& text)
{
    m_txtWager = text;
    m_acceptVisible = false;
    const qint64 c = numeric::valueOf(m_lblCredits);
    const qint64 w = numeric::valueOf(m_txtWager);
    m_offerShow = c >= w && w >= 0 ? ButtonShow::Shown : ButtonShow::Hidden;
}

void FrmWager::enterScreen(const QString& credits)
{
    m_lblCredits = credits;
    m_entered = true;
    // An offer that reached a joiner still in the lobby was judged against the initial
    // credits; judge it again against the real ones.
    if (m_state == WagerState::Considering)
        judgeOffer();
    else if (m_state == WagerState::Waiting)
        m_game.link().peerWatch().waitForPeer(); // the host's first offer
    Q_EMIT changed();
}

void FrmWager::judgeOffer()
{
    const bool affordable = numeric::valueOf(m_lblCredits) >= numeric::valueOf(m_txtWager);
    m_acceptVisible = affordable;
    m_offerShow = affordable ? ButtonShow::Shown : ButtonShow::Hidden;
}

void FrmWager::setTxtWager(const QString& text)
{
    if (!m_entered || !m_txtWagerEnabled || m_state == WagerState::Agreed || m_state == WagerState::Waiting)
        return;
    txtWager_Change(text);
    // Any edit of a received amount makes it this player's own: only "counter" remains.
    m_state = WagerState::Editing;
    Q_EMIT changed();
}

void FrmWager::txtWager_LostFocus()
{
    if (!m_txtWagerEnabled || m_state == WagerState::Agreed)
        return;
    const QString whole = numeric::text(amount());
    if (whole != m_txtWager) {
        txtWager_Change(whole);
        Q_EMIT changed();
    }
}

void FrmWager::cmdcontinue_Click()
{
    if (!m_entered || m_offerShow != ButtonShow::Shown || m_state == WagerState::Agreed
        || m_state == WagerState::Waiting)
        return;
    const QString text = numeric::text(amount());
    txtWager_Change(text);
    m_game.PlayWav(sounds::click);
    m_game.TCPSend(QStringLiteral("[Wage]") + text);
    const QString proposal
        = QStringLiteral("[%1 proposes a wager of %2.]").arg(MessagePump::sanitizeTypedText(m_game.yourName()), text);
    m_game.TCPSend(QStringLiteral("[Chat]") + proposal);
    // The player's own offer goes in the player's own log too.
    if (FrmConnect* lobby = m_game.link().lobby())
        lobby->addChatLine(proposal);
    m_txtWagerEnabled = false;
    m_acceptVisible = false;
    m_offerCaption = kWaiting;
    m_offerShow = ButtonShow::CaptionOnly;
    m_state = WagerState::Waiting;
    m_offered = true;
    m_game.link().peerWatch().waitForPeer();
    Q_EMIT changed();
}

void FrmWager::cmdaccept_Click()
{
    if (!m_entered || !m_acceptVisible || m_state != WagerState::Considering)
        return;
    m_game.PlayWav(sounds::click);
    if (Acceptwager())
        m_game.TCPSend(QStringLiteral("[Acc.]"));
}

void FrmWager::receiveOffer(const QString& amountText)
{
    // The host opens; until it has, an offer from the peer is out of turn.
    const bool running = m_role == Role::Join || m_offered;
    if (!running || m_state == WagerState::Agreed)
        return;
    m_game.PlayWav(sounds::beep);
    m_txtWagerEnabled = true;
    txtWager_Change(numeric::text(std::max<qint64>(0, numeric::valueOf(amountText))));
    m_offerCaption = kCounter;
    m_state = WagerState::Considering;
    m_game.link().peerWatch().stop();
    judgeOffer();
    Q_EMIT changed();
}

void FrmWager::receiveAccept()
{
    // Only the offer this player made and still waits on can be accepted.
    if (m_state != WagerState::Waiting || !m_offered)
        return;
    Acceptwager();
}

bool FrmWager::Acceptwager()
{
    if (m_state == WagerState::Agreed)
        return false;
    const qint64 stake = amount();
    PlayerLists& lists = m_game.lists();
    if (stake > credits())
        return false;
    resetTable(m_match);
    const QString wager = numeric::text(stake);
    m_match.setLastWager(wager);
    m_game.link().setMatchUnderWay(true);
    lists.add(Detail::Credits, -stake);
    m_game.WritePlayerFile();
    m_state = WagerState::Agreed;
    m_game.link().peerWatch().stop();
    m_txtWagerEnabled = false;
    m_acceptVisible = false;
    m_offerShow = ButtonShow::Hidden;
    m_game.hideScreen(Screen::Wager);
    if (FrmConnect* lobby = m_game.link().lobby())
        lobby->addChatLine(QStringLiteral("[The wager is agreed: %1 credits.]").arg(wager));
    m_match.cards().wagerAccepted(wager, lists.detail(Detail::Credits));
    Q_EMIT changed();
    return true;
}
