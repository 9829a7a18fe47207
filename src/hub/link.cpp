#include "app/link.h"

#include "app/game.h"
#include "app/game_settings.h"
#include "app/screen.h"
#include "lobby/frm_connect.h"
#include "match/match.h"
#include "match/match_messages.h"
#include "match/wager_messages.h"
#include "net/connection.h"
#include "net/host_addresses.h"
#include "net/message_catalogue.h"
#include "profile/player_archive.h"
#include "profile/player_lists.h"
#include "proof/forgery.h"

#include <QAbstractSocket>

#include <algorithm>

namespace {

constexpr int kPingMs = 10000;
// Both sides send the keep-alive: three of them missed and the peer is gone.
constexpr int kSilenceMs = 3 * kPingMs;
constexpr int kQuitDelayMs = 1000;
// A game greets at once; whatever has not within this time is some other program.
constexpr int kGreetingMs = 10000;
// A host that has not answered a join within this time is not coming.
constexpr int kJoinMs = 10000;
const QString kSocketErrorTitle = QStringLiteral("TCP/IP WinSock Error");

// What the lobby says before (or instead of) the router's own answer.
RouterAnswer routerSays(RouterAnswer::Outcome outcome)
{
    RouterAnswer answer;
    answer.outcome = outcome;
    return answer;
}

// The system's number 0 (a refused connection) tells the player nothing: only the words are shown.
BoxRequest problemBox(int number, const QString& description)
{
    const QString problem = number == 0 ? description : QStringLiteral("%1 - %2").arg(number).arg(description);
    return { QStringLiteral("Connection Problem (%1)").arg(problem), kSocketErrorTitle, BoxIcon::Critical };
}

} // namespace

Link::Link(Game& game)
    : m_game(game)
    , m_pump(game.timing())
    , m_peerWatch(game.timing())
{
    m_peerWatch.setBacklog(&m_pump);
    setUpDispatcher();
    // Also on a stop signal, which ends the program this way: no forwarding outlives the program.
    connect(&game, &Game::programEnded, this, &Link::releaseRouter);
}

Link::~Link() { releaseRouter(); }

void Link::setUpDispatcher()
{
    m_pump.setDispatcher([this](const std::optional<Message>& message) {
        if (m_awaitingGreeting && !takeGreeting(message))
            return;
        if (!message)
            return;
        notePeerProof(*message);
        m_dispatcher.dispatch(*message);
    });
    // A peer that passes a bound of the pump is cut off by this program, not by the network.
    connect(&m_pump, &MessagePump::overflow, this, &Link::linkCutOff);

    m_dispatcher.on<MessageTag::Name>([this](const QString& name) {
        if (m_connect)
            m_connect->receiveName(name);
    });
    m_dispatcher.on<MessageTag::Quit>([this] { receiveQuit(); });
    m_dispatcher.on<MessageTag::Chat>([this](const QString& line) { receiveChat(line); });
    registerSetUpHandlers(m_game, m_dispatcher);
    registerWagerMessages(m_game, m_dispatcher);

    const Timing& timing = m_game.timing();
    m_tmrPing.setInterval(timing.interval(kPingMs));
    connect(&m_tmrPing, &QTimer::timeout, this, [this] { m_pump.TCPSend(MessagePump::kKeepAlive); });
    m_tmrGreeting.setInterval(timing.interval(kGreetingMs));
    m_tmrGreeting.setSingleShot(true);
    connect(&m_tmrGreeting, &QTimer::timeout, this, &Link::notAGame);
    m_tmrOff.setInterval(timing.interval(kQuitDelayMs));
    m_tmrOff.setSingleShot(true);
    connect(&m_tmrOff, &QTimer::timeout, &m_game, &Game::endProgram);
}

void Link::receiveChat(const QString& line)
{
    if (!m_connect)
        return;
    switch (m_peerChatRate.admit(m_pump.counter())) {
    case ChatRateLimit::Verdict::Show:
        m_connect->addChatLine(ChatOrigin::Peer, line);
        return;
    case ChatRateLimit::Verdict::DropWithNotice:
        m_connect->addChatLine(ChatOrigin::Notice, ChatRateLimit::kNotice);
        return;
    case ChatRateLimit::Verdict::Drop:
        return;
    }
}

void Link::open(Role role, bool practice, const QString& address)
{
    m_role = role;
    m_practice = practice;
    m_address = address;
    m_linkEnding = false;
    m_peerProof = PeerProof::Unknown;
    m_awaitingProof = false;
    m_peerChatRate.reset();
    m_chatLog = std::make_unique<ChatLog>();
    m_connect = std::make_unique<FrmConnect>(m_game, role, *m_chatLog);
    Connection& socket = m_connect->tcpSock();
    socket.setSilenceLimit(m_game.timing().interval(kSilenceMs));
    connect(&socket, &Connection::dataArrived, &m_pump, &MessagePump::dataArrived);
    connect(&m_pump, &MessagePump::lifeSign, &socket, &Connection::noteLife);
    connect(&m_pump, &MessagePump::sendData, &socket, &Connection::send, Qt::UniqueConnection);
    // A host greets only once its guest has greeted as a game: a stray connection learns nothing.
    connect(&socket, &Connection::connected, this, [this] {
        if (m_role == Role::Join)
            m_connect->TCPConnected();
        else
            guestArrived();
    });
    connect(&socket, &Connection::guestGone, this, &Link::guestGone);
    connect(m_connect.get(), &FrmConnect::continued, this, [this] { m_game.currentOrNewMatch().enterWager(); });
    connect(&socket, &Connection::closed, this, &Link::linkClosed);
    connect(&socket, &Connection::cutOff, this, &Link::linkCutOff);
    connect(&socket, &Connection::socketError, this, &Link::linkFailed);

    m_game.showScreen(Screen::Connect);
    m_game.hideScreen(Screen::Player);

    if (role == Role::Join) {
        const auto [host, port] = host_addresses::splitHostAndPort(address, m_game.port());
        socket.setJoinLimit(m_game.timing().interval(kJoinMs));
        socket.connectTo(host, port);
        return;
    }
    host(socket);
}

void Link::host(Connection& socket)
{
    // A practice game is for this player and the computer only: its partner runs on this machine.
    if (announces() && !m_practice)
        socket.announce(m_game.discovery().port, m_game.yourName());
    socket.checkGuests(true);
    if (socket.listen(m_game.port(), m_practice)) {
        const QList<QHostAddress> addresses = host_addresses::ofThisMachine();
        m_connect->setHostAddresses(host_addresses::joinable(addresses, socket.serverPort(), kGamePort));
        if (!m_practice) {
            m_connect->setInternetIPv6(host_addresses::globalIPv6(addresses, socket.serverPort()));
            askRouter(socket.serverPort());
        }
        return;
    }
    // Nothing to save: no link ever came up.
    m_linkEnding = true;
    BoxRequest box { QStringLiteral("Could not host a game: %1").arg(socket.errorString()), kSocketErrorTitle,
        BoxIcon::Critical };
    // Most often the other copy took the port first: nothing is broken, the player joins it instead.
    if (socket.portInUse()) {
        box.text += QStringLiteral("\nA game is already hosted on this computer: choose Join.");
        box.icon = BoxIcon::Information;
    }
    boxThenDisconnect(box);
}

void Link::askRouter(quint16 port)
{
    PortOpener* const router = m_game.router();
    if (!game_settings::openRouterPort(m_game.settings())) {
        m_connect->setRouterAnswer(routerSays(RouterAnswer::Outcome::Off), port);
        return;
    }
    if (!router)
        return;
    m_connect->setRouterAnswer(routerSays(RouterAnswer::Outcome::Asking), port);
    // Answers belong to this lobby only: a late one for an ended link goes nowhere.
    connect(router, &PortOpener::answered, m_connect.get(),
        [lobby = m_connect.get(), port](const RouterAnswer& answer) { lobby->setRouterAnswer(answer, port); });
    m_routerAsked = true;
    router->open(port);
}

void Link::releaseRouter()
{
    if (!m_routerAsked)
        return;
    m_routerAsked = false;
    if (PortOpener* const router = m_game.router())
        router->close();
}

bool Link::announces() const
{
    return m_game.settings().isOn(QStringLiteral("Network/Announce"), true);
}

void Link::startLinkTimers()
{
    m_pump.start();
    m_tmrPing.start();
    m_awaitingGreeting = true;
    // At a timing scale of 0 (the simulation, the fuzz harness) every timer fires at once: no
    // greeting could be in time, so the first message alone decides.
    if (m_tmrGreeting.interval() > 0)
        m_tmrGreeting.start();
}

void Link::stopTimers()
{
    m_tmrPing.stop();
    m_tmrGreeting.stop();
    m_awaitingGreeting = false;
}

bool Link::takeGreeting(const std::optional<Message>& message)
{
    if (!message || message->tag != MessageTag::Name) {
        notAGame();
        return false;
    }
    if (m_connect && m_connect->tcpSock().hasGuest()) {
        // A game: the host's own greeting goes out now, before the guest's name is handled.
        m_connect->tcpSock().confirmPeer();
        m_connect->TCPConnected();
    }
    m_awaitingGreeting = false;
    m_tmrGreeting.stop();
    return true;
}

void Link::guestArrived()
{
    if (m_linkEnding)
        return;
    // Whatever an earlier guest sent belongs to nobody now.
    m_pump.stop();
    m_pump.clear();
    m_pump.start();
    m_awaitingGreeting = true;
    m_tmrGreeting.stop();
    if (m_tmrGreeting.interval() > 0)
        m_tmrGreeting.start();
}

void Link::guestGone()
{
    m_tmrGreeting.stop();
    m_awaitingGreeting = false;
    m_pump.stop();
    m_pump.clear();
    if (m_connect && !m_linkEnding)
        m_connect->noteStrayClosed();
}

void Link::notePeerProof(const Message& message)
{
    if (message.tag == MessageTag::Name) {
        m_awaitingProof = m_peerProof == PeerProof::Unknown;
        return;
    }
    if (!m_awaitingProof)
        return;
    m_awaitingProof = false;
    const bool proves = message.tag == MessageTag::Fair && m_game.provesCards();
    m_peerProof = proves ? PeerProof::Proven : PeerProof::Unproven;
    if (m_connect)
        m_connect->setPeerProof(m_peerProof);
    Q_EMIT peerProofDecided(m_peerProof);
    // A host already at the wager waited for this to know how the starter is drawn.
    if (Match* match = m_game.currentMatch())
        match->drawStarterIfDue();
}

void Link::peerForged(Forgery forgery)
{
    if (m_linkEnding)
        return;
    m_linkEnding = true;
    m_peerWatch.stop();
    // As a quit of the wagered match: the win and the stake are this player's.
    if (matchUnderWay())
        m_game.SaveDetails(true);
    // Nothing more from a peer that lies.
    closeDeadLink({ forgeryText(forgery), QStringLiteral("Fair play"), BoxIcon::Exclamation });
}

void Link::notAGame()
{
    // A stray connection to a waiting host costs the player nothing: it goes, the host stays.
    if (m_connect && m_connect->tcpSock().hasGuest()) {
        m_connect->tcpSock().dropGuest();
        return;
    }
    // Before the greeting no match can be under way: this ends as a lost link with nothing to record.
    failLink(QStringLiteral("The other side is not a Kelvex game."));
}

bool Link::matchUnderWay() const { return m_connect && m_connect->tcpSock().matchUnderWay(); }

void Link::setMatchUnderWay(bool underWay)
{
    if (m_connect)
        m_connect->tcpSock().setMatchUnderWay(underWay);
    // Settled (a result or a disconnect in the lists), the mark stays until a save of that is confirmed.
    if (underWay && matchUnderWay())
        m_game.archive().rememberWageredMatch(stake());
    else if (!underWay)
        m_game.archive().forgetWageredMatchOnceSaved();
}

bool Link::inMatch() const
{
    return m_connect && !m_linkEnding
        && std::any_of(kMatchScreens.begin(), kMatchScreens.end(), [this](Screen s) { return m_game.isShowing(s); });
}

qint64 Link::stake() const
{
    const Match* match = m_game.currentMatch();
    return match ? match->stake() : 0;
}

void Link::boxThenDisconnect(const BoxRequest& request)
{
    m_pump.hold();
    m_game.showBox(request, [this](BoxAnswer) {
        m_pump.release();
        Disconnected();
    });
}

void Link::linkClosed()
{
    // A closed link gives back the stake taken at the wager; a failed one does not.
    BoxRequest box { QStringLiteral("Connection Closed"), kSocketErrorTitle, BoxIcon::Critical };
    // Without a wager at stake the peer only went away, as players do: nothing went wrong.
    if (!matchUnderWay() && m_connect && m_connect->chatEnabled()) {
        box.text += QLatin1Char('\n') + peerLeftText();
        box.icon = BoxIcon::Information;
    }
    linkLost(true, box);
}

QString Link::peerLeftText() const
{
    const QString name = m_game.opponentName().isEmpty() ? QStringLiteral("The other player") : m_game.opponentName();
    const bool atMatch = std::any_of(
        kMatchScreens.begin(), kMatchScreens.end(), [this](Screen s) { return m_game.isShowing(s); });
    return (atMatch ? QStringLiteral("%1 left. Choose Host or Join to play again.")
                    : QStringLiteral("%1 left the lobby. Choose Host or Join to play again."))
        .arg(name);
}

void Link::linkFailed(int number, const QString& description)
{
    // An error the system reports keeps the stake: nobody can tell whose side broke.
    BoxRequest box = problemBox(number, description);
    // A join that never came up: say what happened and what to do.
    if (m_connect && m_connect->role() == Role::Join && !m_connect->chatEnabled())
        explainFailedJoin(box, number);
    linkLost(false, box);
}

void Link::explainFailedJoin(BoxRequest& box, int number) const
{
    const QString host = host_addresses::splitHostAndPort(m_address, m_game.port()).first;
    const QString where = host.isEmpty() ? QStringLiteral("that address") : host;
    // No answer in time: as ordinary as a refusal, and its number means nothing to a player.
    if (number == Connection::kNoAnswer) {
        box.text = problemBox(0, QStringLiteral("the other computer did not answer")).text
            + QStringLiteral("\nIs the other player hosting, and is the address right?");
        box.icon = BoxIcon::Information;
        return;
    }
    // Refused: the computer answered and nobody hosts there, an ordinary turn of events.
    if (number == int(QAbstractSocket::ConnectionRefusedError)) {
        box.text += QStringLiteral("\nNobody hosts a game at %1 yet: ask the other player to choose Host, then "
                                   "join again.")
                        .arg(where);
        box.icon = BoxIcon::Information;
        return;
    }
    box.text += QStringLiteral("\nThe game at %1 could not be reached: check the address, and that the other "
                               "player is hosting, then join again.")
                    .arg(where);
}

void Link::linkCutOff(int number, const QString& description)
{
    // A guest that floods before its greeting is a stray as well.
    if (m_connect && m_connect->tcpSock().hasGuest()) {
        m_connect->tcpSock().dropGuest();
        return;
    }
    // Silence or a flood is the peer's doing: the player who stayed gets the stake back, as when
    // the peer closes.
    linkLost(true, problemBox(number, description));
}

void Link::leaveIdlePeer()
{
    if (m_linkEnding || !m_peerWatch.overdue())
        return;
    linkLost(true,
        { QStringLiteral("You left: your opponent had not moved for 3 minutes."), QStringLiteral("Connection Closed"),
            BoxIcon::Information });
}

QString Link::lostLinkOutcome(bool wagered, bool stakeBack) const
{
    if (!wagered)
        return QStringLiteral("The lost link changed neither your credits nor your record.");
    // A match for nothing has no stake to speak of.
    if (stake() == 0)
        return QStringLiteral("A disconnect was recorded.");
    return (stakeBack ? QStringLiteral("Your stake of %1 credits was returned. A disconnect was recorded.")
                      : QStringLiteral("Your stake of %1 credits was lost. A disconnect was recorded."))
        .arg(stake());
}

void Link::failLink(const QString& text)
{
    linkLost(false, { text, kSocketErrorTitle, BoxIcon::Critical });
}

void Link::linkLost(bool stakeBack, const BoxRequest& box)
{
    if (m_linkEnding)
        return;
    // Every whole message the peer sent before the end is its last word, taken through the same
    // checks: a result or a quit among them decides how the link ended.
    if (!m_handlingLastMessages) {
        m_handlingLastMessages = true;
        m_pump.handleAllReceived();
        m_handlingLastMessages = false;
        if (m_linkEnding)
            return;
    }
    // A set whose result is already certain is the peer's last word too: cutting the link at a
    // certain loss must not turn the loss into a disconnect.
    if (const std::optional<bool> won = settleKnownSet()) {
        endDecidedMatch(*won);
        return;
    }
    m_linkEnding = true;
    m_peerWatch.stop();
    const bool wagered = matchUnderWay();
    if (wagered) {
        m_game.lists().add(Detail::Disconnects, 1);
        if (stakeBack && m_game.currentMatch())
            m_game.lists().add(Detail::Credits, stake());
    }
    BoxRequest told = box;
    // A join that never came up has nothing to tell about a match (the keep-alive runs while linked).
    if (m_tmrPing.isActive())
        told.text += QLatin1Char('\n') + lostLinkOutcome(wagered, stakeBack);
    // Recorded: nothing is left for the next start to settle.
    setMatchUnderWay(false);
    // Saved before the box, so a player who ends the program there loses nothing.
    m_game.WritePlayerFile();
    closeDeadLink(told);
}

std::optional<bool> Link::settleKnownSet()
{
    Match* match = m_game.currentMatch();
    return match && match->takesMoves() ? match->settleKnownSet() : std::nullopt;
}

void Link::endDecidedMatch(bool won)
{
    const bool wagered = matchUnderWay();
    // Told before the record changes it.
    const QString outcome = decidedOutcome(wagered, won);
    // Recorded and saved before the box, as a received quit does.
    if (wagered)
        m_game.SaveDetails(won);
    m_linkEnding = true;
    m_peerWatch.stop();
    const QString text = won
        ? QStringLiteral("Your opponent's set was already lost when the link ended. The match is yours.")
        : QStringLiteral("Your opponent had already won the set when the link ended. The match is lost.");
    closeDeadLink({ text + QLatin1Char('\n') + outcome, QStringLiteral("Connection Closed"),
        won ? BoxIcon::Information : BoxIcon::Exclamation });
}

QString Link::decidedOutcome(bool wagered, bool won) const
{
    if (!wagered)
        return lostLinkOutcome(false, false);
    const qint64 staked = stake();
    if (!won)
        return QStringLiteral("Your stake of %1 credits was lost. The loss was recorded.").arg(staked);
    return staked > 0 ? QStringLiteral("Both stakes, %1 credits, are yours. The win was recorded.").arg(2 * staked)
                      : QStringLiteral("The win was recorded.");
}

void Link::closeDeadLink(const BoxRequest& box)
{
    stopTimers();
    // Nothing more is sent or handled on the dead link; a peer that flooded is cut off now.
    m_pump.stop();
    m_pump.clear();
    if (m_connect)
        m_connect->tcpSock().close();
    boxThenDisconnect(box);
}

void Link::receiveQuit()
{
    // This player is leaving already (or the link went): the peer's quit changes nothing.
    if (m_linkEnding)
        return;
    m_linkEnding = true;
    const bool wagered = matchUnderWay();
    const QString left = peerLeftText();
    // Only a wagered match has a result to record; a quit in the lobby moves nothing.
    if (wagered)
        m_game.SaveDetails(true);
    // The practice partner going is no warning: a plain notice, and the setup screen.
    if (m_practice && !wagered) {
        boxThenDisconnect({ QStringLiteral("The computer player has left the game."), QStringLiteral("Practice"),
            BoxIcon::Information });
        return;
    }
    if (wagered) {
        boxThenDisconnect(
            { QStringLiteral("Opponent has quit! You Win!"), QStringLiteral("Connection Terminated"), BoxIcon::Exclamation });
        return;
    }
    boxThenDisconnect({ QStringLiteral("Opponent has quit!\n") + left, QStringLiteral("Connection Terminated"),
        BoxIcon::Information });
}

void Link::send(MessageTag tag, const QString& payload) { m_pump.TCPSend(messageText(tag, payload)); }

void Link::sayQuit()
{
    m_linkEnding = true;
    m_peerWatch.stop();
    send(MessageTag::Quit);
    if (matchUnderWay())
        m_game.SaveDetails(false);
}

void Link::quitCommand()
{
    sayQuit();
    m_game.HideAllWindows();
    m_tmrOff.start();
}

void Link::leaveMatch()
{
    if (m_linkEnding || !m_connect)
        return;
    sayQuit();
    // The quit leaves before the socket closes behind it.
    m_pump.sendAllQueued();
    Disconnected();
}

void Link::leaveLobby()
{
    if (m_linkEnding || !m_connect)
        return;
    if (!m_connect->chatEnabled()) {
        cancelLink();
        return;
    }
    m_linkEnding = true;
    // As when the lobby's window closes the program: the peer sees the link close, and a wagered
    // match under way counts as a disconnect with its stake lost.
    if (matchUnderWay()) {
        m_game.lists().add(Detail::Disconnects, 1);
        setMatchUnderWay(false);
        m_game.WritePlayerFile();
    }
    Disconnected();
}

void Link::escapeMatch()
{
    if (m_linkEnding || m_game.isEnding())
        return;
    if (matchUnderWay()) {
        askToLeave();
        return;
    }
    leaveMatch();
}

QString Link::leaveMatchText(qint64 stake)
{
    return QStringLiteral("Leave the match? You lose it and your stake of %1 credits.").arg(stake);
}

void Link::closeMatchWindow()
{
    if (m_linkEnding || m_game.isEnding())
        return;
    if (!matchUnderWay()) {
        quitCommand();
        return;
    }
    askToLeave();
}

void Link::askToLeave()
{
    // One question at a time: a second close while it is open changes nothing.
    if (m_leaveAsked)
        return;
    m_leaveAsked = true;
    m_game.showBox(
        { leaveMatchText(stake()), QStringLiteral("Leave the match"), BoxIcon::Exclamation, BoxButtons::LeaveStay },
        [this](BoxAnswer answer) {
            m_leaveAsked = false;
            // The match may have ended while the question was open; then there is nothing to lose.
            // Leaving the match is not leaving the program: the setup screen follows.
            if (answer == BoxAnswer::Yes && !m_linkEnding)
                leaveMatch();
        });
}

void Link::cancelLink()
{
    if (m_linkEnding || !m_connect)
        return;
    // Later events of this socket belong to a link nobody wants any more.
    m_linkEnding = true;
    Disconnected();
}

void Link::Disconnected()
{
    m_peerWatch.stop();
    setMatchUnderWay(false);
    if (m_connect)
        m_connect->tcpSock().close();
    // Kept while linked, since some routers cut live connections when a forwarding goes; taken back here.
    releaseRouter();
    m_pump.stop();
    stopTimers();
    m_game.showScreen(Screen::Player);
    m_game.unload(Screen::Connect);
    for (const Screen screen : kMatchScreens)
        m_game.unload(screen);
    m_game.dropMatch();
    // The socket may be the sender of the event that brought us here.
    if (m_connect)
        m_connect.release()->deleteLater();
    m_pump.clear();
}
