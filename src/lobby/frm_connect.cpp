/*
 * Models the lobby for one link. It gathers where a waiting host can be reached, greets the peer
 * once the TCP link is up, and sends typed chat lines to the peer and into the shared chat log.
 * Each setter stores its value and emits changed(), and views read the state back through the
 * getters. Once TCPConnected sets m_chatEnabled, every waiting-related getter returns empty. The
 * continue button appears only after the single-shot delay timer fires, and a click may first ask
 * an asynchronous win-for-credits question before continued() is emitted.
 */
#include "lobby/frm_connect.h"

#include "app/game.h"
#include "app/link.h"
#include "app/sounds.h"
#include "lobby/internet_line.h"
#include "net/message_catalogue.h"
#include "net/message_pump.h"
#include "profile/player_lists.h"

#include <QPointer>

// What this side sends must pass the peer's checks: a typed line goes out as name + ": " + text.
static_assert(kMaxPlayerName <= kMaxNameLength);
// The 2 counts the ": " separator: the longest player name, plus 2, plus the 200 typed characters
// must still fit the peer's kMaxChatLength.
static_assert(kMaxPlayerName + 2 + FrmConnect::kMaxChatInput <= kMaxChatLength);

FrmConnect::FrmConnect(Game& game, Role role, ChatLog& chatLog)
    : m_game(game)
    , m_role(role)
    , m_chatLog(chatLog)
{
    // The 2000 ms delay passes through the game's timing first. Single-shot means one timeout per
    // start(), and both TCPConnected and showAgain restart it.
    m_tmrShowButtonDelay.setInterval(m_game.timing().interval(2000));
    m_tmrShowButtonDelay.setSingleShot(true);
    connect(&m_tmrShowButtonDelay, &QTimer::timeout, this, &FrmConnect::tmrShowButtonDelay_Timer);
}

QString FrmConnect::lblRole() const
{
    return m_role == Role::Join ? QStringLiteral("client") : QStringLiteral("server");
}

void FrmConnect::setHostAddresses(const QStringList& addresses)
{
    m_hostAddresses = addresses;
    Q_EMIT changed();
}

void FrmConnect::setRouterAnswer(const RouterAnswer& answer, quint16 port)
{
    m_routerAnswer = answer;
    m_routerPort = port;
    Q_EMIT changed();
}

void FrmConnect::setInternetIPv6(const QStringList& addresses)
{
    m_internetIPv6 = addresses;
    Q_EMIT changed();
}

QStringList FrmConnect::internetLines() const
{
    // Once linked, the internet lines are hidden, so their label vanishes.
    if (m_chatEnabled)
        return {};
    QStringList lines;
    if (m_routerAnswer)
        lines.append(internet_line::of(*m_routerAnswer, m_routerPort));
    if (!m_internetIPv6.isEmpty())
        lines.append(QStringLiteral("Players on the internet with IPv6 can join at %1.")
                         .arg(m_internetIPv6.join(QStringLiteral(" or "))));
    return lines;
}

QString FrmConnect::copyableAddress() const
{
    if (m_chatEnabled)
        return {};
    // The router's address wins, and it is only non-empty for an Open answer that has an outside
    // address; otherwise the first IPv6 address is used.
    const QString routed = m_routerAnswer ? internet_line::address(*m_routerAnswer, m_routerPort) : QString();
    if (!routed.isEmpty())
        return routed;
    return m_internetIPv6.isEmpty() ? QString() : m_internetIPv6.first();
}

QString FrmConnect::statisticsLine(const QString& opening) const
{
    const PlayerLists& lists = m_game.lists();
    // For example, opening "[" gives "[Ann: <recordText>]"; receiveName passes "[(You) " instead.
    return QStringLiteral("%1%2: %3]").arg(opening, m_game.yourName(), lists.recordText());
}

void FrmConnect::cmdCancel_Click()
{
    // The guard matters because escape and the button connections can call this while the button
    // is hidden.
    if (!cancelVisible())
        return;
    m_game.PlayWav(sounds::click);
    m_game.link().cancelLink();
}

void FrmConnect::cmdBack_Click()
{
    if (!backVisible())
        return;
    m_game.PlayWav(sounds::click);
    m_game.link().leaveLobby();
}

void FrmConnect::escape()
{
    // Exactly one branch runs, chosen by m_chatEnabled, so both handlers' own guards pass.
    if (cancelVisible())
        cmdCancel_Click();
    else
        cmdBack_Click();
}

QString FrmConnect::waitingText() const
{
    if (m_chatEnabled)
        return {};
    return m_role == Role::Host ? QStringLiteral("Waiting for another player to join this computer.")
                                : QStringLiteral("Joining the host . . .");
}

// A 250-character paste keeps its first 200 characters.
void FrmConnect::setTxtSend(const QString& text) { m_txtSend = text.left(kMaxChatInput); }

void FrmConnect::TCPConnected()
{
    // Chat is enabled and the input emptied first, replacing the initial "Waiting . . ." text.
    m_chatEnabled = true;
    m_txtSend.clear();
    m_game.link().startLinkTimers();
    m_tmrShowButtonDelay.start();
    // The name goes out first, then the optional proof version, then the statistics line as chat,
    // because the peer reads them in that order.
    m_game.TCPSend(MessageTag::Name, MessagePump::sanitizeTypedText(m_game.yourName()));
    // Right after the name, as the peer expects it: this game proves its cards.
    if (m_game.provesCards())
        m_game.TCPSend(MessageTag::Fair, proof_text::kVersion.toString());
    m_game.TCPSend(MessageTag::Chat, MessagePump::sanitizeTypedText(statisticsLine(QStringLiteral("["))));
    Q_EMIT changed();
    // This tells the screen to copy the now-empty m_txtSend into its line edit.
    Q_EMIT txtSendCleared();
}

void FrmConnect::noteStrayClosed()
{
    // m_strayNoted is never reset, so one FrmConnect logs this notice at most once.
    if (m_strayNoted)
        return;
    m_strayNoted = true;
    addChatLine(ChatOrigin::Notice, kStrayClosed);
}

void FrmConnect::setPeerProof(PeerProof proof)
{
    m_peerProof = proof;
    Q_EMIT changed();
}

// Only Unproven gives a note; every other value returns empty, which hides the label.
QString FrmConnect::proofNote() const { return m_peerProof == PeerProof::Unproven ? kUnprovenPeer : QString(); }

void FrmConnect::tmrShowButtonDelay_Timer()
{
    m_continueVisible = true;
    Q_EMIT changed();
}

void FrmConnect::showAgain()
{
    // The button is hidden until the restarted delay fires again.
    m_continueVisible = false;
    m_tmrShowButtonDelay.start();
    Q_EMIT changed();
}

void FrmConnect::receiveName(const QString& opponentName)
{
    // The peer names itself once, with its greeting; another name would forge a new greeting.
    if (m_nameReceived)
        return;
    m_nameReceived = true;
    const QString name = ChatLog::oneLine(opponentName);
    m_game.setOpponentName(name);
    // The name is the peer's part of this notice, drawn as the peer's.
    const QString opening = QStringLiteral("[Connected with ");
    // The last two fields mark the peer's span: "[Connected with " is 16 characters, so the name
    // "Ann" covers positions 16 to 19.
    m_chatLog.add({ ChatOrigin::Notice, opening + name + QStringLiteral("]"), opening.size(), name.size() });
    // The player's own statistics are only logged here as a notice; TCPConnected already sent
    // them.
    addChatLine(ChatOrigin::Notice, statisticsLine(QStringLiteral("[(You) ")));
}

void FrmConnect::txtSend_KeyPress(int key)
{
    if (key != kEnterKey || !m_chatEnabled)
        return;
    // The text is copied before clearing, because clear() empties m_txtSend.
    const QString text = m_txtSend;
    m_txtSend.clear();
    Q_EMIT txtSendCleared();
    // Only the exact text "/quit" runs the command, and it is never sent to the peer.
    if (text == QStringLiteral("/quit")) {
        m_game.link().quitCommand();
        return;
    }
    sendChatLine(text);
}

void FrmConnect::sendChatLine(const QString& text)
{
    // The delimiter never leaves inside typed text, so a line can never become two messages.
    const QString line = MessagePump::sanitizeTypedText(m_game.yourName() + QStringLiteral(": ") + text);
    m_game.TCPSend(MessageTag::Chat, line);
    // The same sanitized line is sent and logged, so the log shows exactly what the peer received.
    addChatLine(ChatOrigin::Own, line);
}

void FrmConnect::cmdcontinue_Click()
{
    if (!m_continueVisible)
        return;
    m_game.PlayWav(sounds::click);
    PlayerLists& lists = m_game.lists();
    // The trade-in question is asked only when credits are 0 and at least one win remains.
    if (lists.number(Detail::Credits) == 0 && lists.number(Detail::Wins) > 0) {
        m_continueVisible = false; // one answer per click
        m_game.showBox({ QStringLiteral("Would you like to trade in 1 win for 10 credits?"),
                           QStringLiteral("No Credits"), BoxIcon::Information, BoxButtons::YesNo },
            [self = QPointer<FrmConnect>(this)](BoxAnswer answer) {
                if (!self)
                    return; // the link ended while the question was open
                FrmConnect* const lobby = self.data();
                if (answer == BoxAnswer::Yes) {
                    PlayerLists& details = lobby->m_game.lists();
                    // Credits are set to 10, not added to, since they were 0 here, and one win is
                    // taken away. Either answer then continues.
                    details.setNumber(Detail::Credits, 10);
                    details.add(Detail::Wins, -1);
                }
                lobby->continueAfterTradeIn();
            });
        return;
    }
    continueAfterTradeIn();
}

void FrmConnect::continueAfterTradeIn()
{
    m_continueVisible = true;
    Q_EMIT continued();
    Q_EMIT changed();
}
