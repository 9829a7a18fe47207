// The link's life on the game object: opening it from the setup screen, the
// keep-alive, the messages the link itself handles, and the teardown.

#include "app/game.h"

#include "common/numeric_text.h"
#include "match/match.h"
#include "match/match_messages.h"
#include "net/frm_connect.h"
#include "net/host_addresses.h"
#include "net/message_catalogue.h"
#include "wager/wager_messages.h"

namespace {

constexpr int kPingMs = 10000;
// Both sides send the keep-alive: three of them missed and the peer is gone.
constexpr int kSilenceMs = 3 * kPingMs;
constexpr int kQuitDelayMs = 1000;
const QString kSocketErrorTitle = QStringLiteral("TCP/IP WinSock Error");
// The port players know; another one is shown with the host's addresses.
constexpr quint16 kUsualPort = 3456;

} // namespace

void Game::setUpDispatcher()
{
    m_pump.setDispatcher([this](const QString& tag, const QString& payload) { m_dispatcher.dispatch(tag, payload); });
    connect(&m_pump, &MessagePump::overflow, this, &Game::linkFailed);

    m_dispatcher.setHandler(MessageTag::Name, [this](const QString& payload) {
        if (m_connect)
            m_connect->receiveName(payload);
    });
    m_dispatcher.setHandler(MessageTag::Quit, [this](const QString&) { receiveQuit(); });
    m_dispatcher.setHandler(MessageTag::Chat, [this](const QString& payload) {
        if (m_connect)
            m_connect->addChatLine(payload);
    });
    registerMatchHandlers(*this, m_dispatcher);
    registerWagerMessages(*this, m_dispatcher);

    m_tmrPing.setInterval(timing().interval(kPingMs));
    connect(&m_tmrPing, &QTimer::timeout, this, [this] { TCPSend(MessagePump::kKeepAlive); });
    m_tmrOff.setInterval(timing().interval(kQuitDelayMs));
    m_tmrOff.setSingleShot(true);
    connect(&m_tmrOff, &QTimer::timeout, this, &Game::endProgram);
}

void Game::openLobby(Role role, const QString& address)
{
    m_linkEnding = false;
    m_connect = std::make_unique<FrmConnect>(*this, role);
    Connection& socket = m_connect->tcpSock();
    socket.setSilenceLimit(timing().interval(kSilenceMs));
    connect(&socket, &Connection::dataArrived, &m_pump, &MessagePump::dataArrived);
    connect(&m_pump, &MessagePump::sendData, &socket, &Connection::send, Qt::UniqueConnection);
    connect(&socket, &Connection::connected, m_connect.get(), &FrmConnect::TCPConnected);
    connect(&socket, &Connection::closed, this, &Game::linkClosed);
    connect(&socket, &Connection::socketError, this, &Game::linkFailed);

    showScreen(Screen::Connect);
    hideScreen(Screen::Player);

    if (role == Role::Join) {
        const auto [host, port] = host_addresses::splitHostAndPort(address, m_platform.port);
        socket.connectTo(host, port);
        return;
    }
    // A practice game is for this player and the computer only.
    if (announces() && !m_player->practice())
        socket.announce(m_platform.discovery.port, m_yourName);
    if (socket.listen(m_platform.port)) {
        m_connect->setHostAddresses(
            host_addresses::joinable(host_addresses::ofThisMachine(), socket.serverPort(), kUsualPort));
    } else {
        // Nothing to save: no link ever came up.
        m_linkEnding = true;
        boxThenDisconnect({ QStringLiteral("Could not host a game: %1").arg(socket.errorString()), kSocketErrorTitle,
            BoxIcon::Critical });
    }
}

bool Game::announces() const
{
    const QString value
        = m_platform.settings->value(QStringLiteral("Network/Announce"), QStringLiteral("true")).trimmed().toLower();
    return !QStringList { QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"), QStringLiteral("off") }
                .contains(value);
}

void Game::startLinkTimers()
{
    m_pump.start();
    m_tmrPing.start();
}

bool Game::matchUnderWay() const
{
    return m_connect && m_connect->tcpSock().matchUnderWay();
}

void Game::setMatchUnderWay(bool underWay)
{
    if (m_connect)
        m_connect->tcpSock().setMatchUnderWay(underWay);
}

void Game::boxThenDisconnect(const BoxRequest& request)
{
    m_pump.hold();
    showBox(request, [this](BoxAnswer) {
        m_pump.release();
        Disconnected();
    });
}

void Game::linkClosed()
{
    // A closed link gives back the stake taken at the wager; a failed one does not.
    linkLost(true, { QStringLiteral("Connection Closed"), kSocketErrorTitle, BoxIcon::Critical });
}

void Game::linkFailed(int number, const QString& description)
{
    linkLost(false,
        { QStringLiteral("Connection Problem (%1 - %2)").arg(number).arg(description), kSocketErrorTitle,
            BoxIcon::Critical });
}

void Game::linkLost(bool stakeBack, const BoxRequest& box)
{
    if (m_linkEnding)
        return;
    m_linkEnding = true;
    if (matchUnderWay()) {
        m_lists.add(Detail::Disconnects, 1);
        if (stakeBack && m_match)
            m_lists.add(Detail::Credits, numeric::valueOf(m_match->lastWager()));
    }
    m_tmrPing.stop();
    // Saved before the box, so a player who ends the program there loses nothing.
    WritePlayerFile();
    // Nothing more is sent or handled on the dead link; a peer that flooded is cut off now.
    m_pump.stop();
    m_pump.clear();
    if (m_connect)
        m_connect->tcpSock().close();
    boxThenDisconnect(box);
}

void Game::receiveQuit()
{
    // This player is leaving already (or the link went): the peer's quit changes nothing.
    if (m_linkEnding)
        return;
    m_linkEnding = true;
    const bool wagered = matchUnderWay();
    // Only a wagered match has a result to record; a quit in the lobby moves nothing.
    if (wagered)
        SaveDetails(true);
    boxThenDisconnect({ wagered ? QStringLiteral("Opponent has quit! You Win!") : QStringLiteral("Opponent has quit!"),
        QStringLiteral("Connection Terminated"), BoxIcon::Exclamation });
}

void Game::quitCommand()
{
    m_linkEnding = true;
    TCPSend(QStringLiteral("[Quit]"));
    if (matchUnderWay())
        SaveDetails(false);
    HideAllWindows();
    m_tmrOff.start();
}

void Game::SaveDetails(bool won)
{
    if (won) {
        // Both stakes: the player's own back and the opponent's.
        const qint64 stake = m_match ? numeric::valueOf(m_match->lastWager()) : 0;
        m_lists.add(Detail::Credits, numeric::add(stake, stake));
        m_lists.add(Detail::Wins, 1);
    } else {
        m_lists.add(Detail::Losses, 1);
    }
    setMatchUnderWay(false);
    WritePlayerFile();
}

void Game::unload(Screen screen)
{
    hideScreen(screen);
    Q_EMIT screenUnloaded(screen);
}

void Game::Disconnected()
{
    setMatchUnderWay(false);
    if (m_connect)
        m_connect->tcpSock().close();
    m_pump.stop();
    m_tmrPing.stop();
    showScreen(Screen::Player);
    unload(Screen::Connect);
    for (const Screen screen :
        { Screen::Main, Screen::Bust, Screen::Cards, Screen::EndMatch, Screen::Wager, Screen::Waiting })
        unload(screen);
    dropMatch();
    // The socket may be the sender of the event that brought us here.
    if (m_connect)
        m_connect.release()->deleteLater();
    m_pump.clear();
}
