#include "wager/frm_wager.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "common/numeric_text.h"
#include "lobby/frm_connect.h"
#include "net/message_catalogue.h"
#include "net/message_pump.h"
#include "profile/player_lists.h"

#include <algorithm>

FrmWager::FrmWager(Game& game)
    : m_game(game)
{
    if (const FrmConnect* lobby = m_game.link().lobby())
        m_role = lobby->role();
}

FrmWager::~FrmWager() = default;

void FrmWager::Form_Load()
{
    // The host opens the negotiation; the joiner waits for its offer.
    const bool host = m_role == Role::Host;
    m_txtWager = host ? QStringLiteral("0") : kJoinerAmount;
    m_state = host ? WagerState::Editing : WagerState::Waiting;
    Q_EMIT changed();
}

bool FrmWager::txtWagerEnabled() const
{
    return m_state == WagerState::Editing || m_state == WagerState::Considering;
}

bool FrmWager::affordable() const
{
    const qint64 w = numeric::valueOf(m_txtWager);
    return numeric::valueOf(m_lblCredits) >= w && w >= 0;
}

QString FrmWager::offerCaption() const
{
    if (m_state == WagerState::Waiting)
        return kWaiting;
    return m_countering ? kCounter : kOffer;
}

ButtonShow FrmWager::offerShow() const
{
    switch (m_state) {
    case WagerState::Waiting:
        return ButtonShow::CaptionOnly;
    case WagerState::Agreed:
        return ButtonShow::Hidden;
    case WagerState::Editing:
    case WagerState::Considering:
        break;
    }
    return affordable() ? ButtonShow::Shown : ButtonShow::Hidden;
}

bool FrmWager::acceptVisible() const { return m_state == WagerState::Considering && affordable(); }

qint64 FrmWager::amount() const { return std::max<qint64>(0, numeric::valueOf(m_txtWager)); }

qint64 FrmWager::credits() const { return m_game.lists().number(Detail::Credits); }

QString FrmWager::hint() const
{
    const bool mine = m_state == WagerState::Editing || m_state == WagerState::Considering;
    const qint64 c = numeric::valueOf(m_lblCredits);
    if (!m_entered || !mine || numeric::valueOf(m_txtWager) <= c)
        return {};
    return QStringLiteral("You have only %1 credits: type a smaller amount to %2.")
        .arg(numeric::text(c), m_countering ? kCounter : kOffer);
}

void FrmWager::enterScreen(const QString& credits)
{
    m_lblCredits = credits;
    m_entered = true;
    // An offer that reached a joiner still in the lobby is now judged against the real credits.
    if (m_state == WagerState::Waiting)
        m_game.link().peerWatch().waitForPeer(); // the host's first offer
    Q_EMIT changed();
}

void FrmWager::setTxtWager(const QString& text)
{
    if (!m_entered || !txtWagerEnabled())
        return;
    m_txtWager = text;
    // Any edit of a received amount makes it this player's own: only "counter" remains.
    m_state = WagerState::Editing;
    Q_EMIT changed();
}

void FrmWager::txtWager_LostFocus()
{
    if (!txtWagerEnabled())
        return;
    const QString whole = numeric::text(amount());
    if (whole != m_txtWager) {
        m_txtWager = whole;
        Q_EMIT changed();
    }
}

void FrmWager::cmdcontinue_Click()
{
    if (!m_entered || offerShow() != ButtonShow::Shown)
        return;
    const QString text = numeric::text(amount());
    m_txtWager = text;
    m_game.PlayWav(sounds::click);
    m_game.TCPSend(MessageTag::Wage, text);
    const QString proposal
        = QStringLiteral("[%1 proposes a wager of %2.]").arg(MessagePump::sanitizeTypedText(m_game.yourName()), text);
    m_game.TCPSend(MessageTag::Chat, proposal);
    // The player's own offer goes in the player's own log too.
    if (FrmConnect* lobby = m_game.link().lobby())
        lobby->addChatLine(ChatOrigin::Notice, proposal);
    m_state = WagerState::Waiting;
    m_offered = true;
    m_game.link().peerWatch().waitForPeer();
    Q_EMIT changed();
}

void FrmWager::cmdaccept_Click()
{
    if (!m_entered || !acceptVisible())
        return;
    m_game.PlayWav(sounds::click);
    if (Acceptwager())
        m_game.TCPSend(MessageTag::Accept);
}

void FrmWager::receiveOffer(qint64 amount)
{
    // The host opens; until it has, an offer from the peer is out of turn.
    const bool running = m_role == Role::Join || m_offered;
    if (!running || m_state == WagerState::Agreed)
        return;
    m_game.PlayWav(sounds::beep);
    m_txtWager = numeric::text(std::max<qint64>(0, amount));
    m_countering = true;
    m_state = WagerState::Considering;
    m_game.link().peerWatch().stop();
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
    if (stake > credits())
        return false;
    m_state = WagerState::Agreed;
    m_game.link().peerWatch().stop();
    Q_EMIT agreed(stake);
    Q_EMIT changed();
    return true;
}
