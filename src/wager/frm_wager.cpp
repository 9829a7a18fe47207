#include "wager/frm_wager.h"

#include "app/game.h"
#include "app/game_settings.h"
#include "app/link.h"
#include "app/sounds.h"
#include "common/numeric_text.h"
#include "lobby/frm_connect.h"
#include "net/message_catalogue.h"
#include "net/message_pump.h"
#include "profile/player_archive.h"
#include "profile/player_lists.h"

#include <QStringList>

#include <algorithm>

FrmWager::FrmWager(Game& game)
    : m_game(game)
{
    if (const FrmConnect* lobby = m_game.link().lobby())
        m_role = lobby->role();
    m_tmrOfferSeen.setSingleShot(true);
    m_tmrOfferSeen.setInterval(m_game.timing().interval(kOfferSeenMs));
    connect(&m_tmrOfferSeen, &QTimer::timeout, this, [this] {
        m_offerSeen = true;
        Q_EMIT changed();
    });
    // What refuses a stake may change while the screen shows: the peer's proof is decided, a save
    // fails or is confirmed.
    const auto recheck = [this] {
        if (updateRefusal())
            Q_EMIT changed();
    };
    connect(&m_game.link(), &Link::peerProofDecided, this, recheck);
    connect(&m_game.archive(), &PlayerArchive::saveFailed, this, recheck);
    connect(&m_game.archive(), &PlayerArchive::idle, this, recheck);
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

bool FrmWager::allowed() const { return m_refusal.isEmpty() || numeric::valueOf(m_txtWager) <= 0; }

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
    return affordable() && allowed() ? ButtonShow::Shown : ButtonShow::Hidden;
}

bool FrmWager::acceptVisible() const { return m_state == WagerState::Considering && affordable() && allowed(); }

bool FrmWager::acceptReady() const { return acceptVisible() && m_offerSeen; }

qint64 FrmWager::amount() const { return std::max<qint64>(0, numeric::valueOf(m_txtWager)); }

qint64 FrmWager::credits() const { return m_game.lists().number(Detail::Credits); }

qint64 FrmWager::largestStake() const { return m_refusal.isEmpty() ? numeric::valueOf(m_lblCredits) : 0; }

QString FrmWager::hint() const
{
    const bool mine = m_state == WagerState::Editing || m_state == WagerState::Considering;
    if (!m_entered || !mine)
        return {};
    const QString answer = m_countering ? kCounter : kOffer;
    // The refusal says why; the hint says what is left to do.
    if (!allowed())
        return QStringLiteral("Type 0 to %1.").arg(answer);
    const qint64 c = numeric::valueOf(m_lblCredits);
    if (numeric::valueOf(m_txtWager) <= c)
        return {};
    return QStringLiteral("You have only %1 credits: type a smaller amount to %2.").arg(numeric::text(c), answer);
}

QString FrmWager::refusal() const { return m_entered && m_state != WagerState::Agreed ? m_refusal : QString(); }

bool FrmWager::wagersUnprovenAllowed() const
{
    return game_settings::wagerUnproven(m_game.settings());
}

bool FrmWager::updateRefusal()
{
    QStringList reasons;
    // Until the peer has said it proves its cards, it is taken as one that cannot.
    if (m_game.link().peerProof() != PeerProof::Proven && !wagersUnprovenAllowed())
        reasons << FrmConnect::kUnprovenPeer;
    // A stake and its result that never reach the disk are no wager this player could keep.
    if (const QString unsaveable = m_game.archive().unsaveable(); !unsaveable.isEmpty())
        reasons << unsaveable;
    const QString refusal = reasons.isEmpty() ? QString() : (reasons << kOnlyZero).join(QLatin1Char(' '));
    if (refusal == m_refusal)
        return false;
    m_refusal = refusal;
    return true;
}

void FrmWager::showOffer()
{
    m_offerSeen = false;
    m_tmrOfferSeen.start();
}

void FrmWager::enterScreen(const QString& credits)
{
    m_lblCredits = credits;
    m_entered = true;
    updateRefusal();
    // An offer that reached a joiner still in the lobby is now judged against the real credits,
    // and is seen only from now on.
    if (m_state == WagerState::Considering)
        showOffer();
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
    // A settings file or folder the player has just made writable opens the stake again.
    updateRefusal();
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
    // Looked at again as the player clicks: what is refused now is not sent.
    const bool refusalChanged = updateRefusal();
    if (!m_entered || offerShow() != ButtonShow::Shown) {
        if (refusalChanged)
            Q_EMIT changed();
        return;
    }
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
    m_lastOffer.reset();
    m_offerChange.clear();
    m_game.link().peerWatch().waitForPeer();
    Q_EMIT changed();
}

void FrmWager::cmdaccept_Click()
{
    const bool refusalChanged = updateRefusal();
    if (!m_entered || !acceptReady()) {
        if (refusalChanged)
            Q_EMIT changed();
        return;
    }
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
    const qint64 offer = std::max<qint64>(0, amount);
    // A second offer before this player answered the first: what accept would take has changed.
    const bool unchanged = m_state == WagerState::Considering && m_lastOffer == offer;
    if (m_lastOffer && *m_lastOffer != offer)
        m_offerChange
            = QStringLiteral("The offer changed from %1 to %2.").arg(numeric::text(*m_lastOffer), numeric::text(offer));
    m_lastOffer = offer;
    m_txtWager = numeric::text(offer);
    m_countering = true;
    m_state = WagerState::Considering;
    if (m_entered && !unchanged)
        showOffer();
    m_game.link().peerWatch().stop();
    Q_EMIT changed();
}

void FrmWager::receiveAccept()
{
    // Only the offer this player made and still waits on can be accepted. It stands even if a
    // refusal began since: the peer has agreed and taken its stake.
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
    m_tmrOfferSeen.stop();
    m_game.link().peerWatch().stop();
    Q_EMIT agreed(stake);
    Q_EMIT changed();
    return true;
}
