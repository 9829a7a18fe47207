#pragma once

#include "app/link.h"
#include "app/port_opener.h"
#include "common/window_title.h"
#include "net/chat_log.h"
#include "net/connection.h"
#include "net/role.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

class Game;

// The lobby: owns the socket of one link and the chat log of the whole game.
// Created when a link is started, dropped when it ends.
class FrmConnect : public QObject {
    Q_OBJECT

public:
    static inline const QString kCaption = window_title::of(QStringLiteral("Connection"));
    static inline const QString kWaiting = QStringLiteral("Waiting . . .");
    static constexpr int kEnterKey = 13;
    // The longest chat line a player may type; longer input is cut here, whatever screen sent it.
    static constexpr qsizetype kMaxChatInput = 200;

    // The lobby writes to the link's chat log, which the deck screen and the table show too.
    FrmConnect(Game& game, Role role, ChatLog& chatLog);

    Connection& tcpSock() { return m_tcpSock; }
    Role role() const { return m_role; }
    QString lblRole() const;

    // Where another player can reach a waiting host; empty once the link is up, and when joining.
    QStringList hostAddresses() const { return m_chatEnabled ? QStringList() : m_hostAddresses; }
    void setHostAddresses(const QStringList& addresses);

    // Players on the internet, while this host waits: the router's answer on `port` (none: nothing
    // is said about the router) and this machine's global IPv6 addresses, which need no router.
    void setRouterAnswer(const RouterAnswer& answer, quint16 port);
    void setInternetIPv6(const QStringList& addresses);
    // The router's line, then one line for the IPv6 addresses; empty once linked and when joining.
    QStringList internetLines() const;
    // What the copy button puts on the clipboard: the router's outside address, else the first global
    // IPv6 one; empty (and no button) when players on the internet have nowhere to join.
    QString copyableAddress() const;

    // The chat log, newest line first.
    ChatLog& chatLog() { return m_chatLog; }
    QString txtOutput() const { return m_chatLog.text(); }
    // Lines enter the log here with where they came from (the greeting, with the peer's name in it, in
    // receiveName); the views draw each kind in its own way.
    void addChatLine(ChatOrigin origin, const QString& line) { m_chatLog.add({ origin, line }); }
    bool chatEnabled() const { return m_chatEnabled; }

    QString txtSend() const { return m_txtSend; }
    // Keeps at most kMaxChatInput characters.
    void setTxtSend(const QString& text);
    // The chat input's key handler; Enter sends the line or runs "/quit".
    void txtSend_KeyPress(int key);

    // While nobody has come yet, the player may give up waiting and go back to the setup screen.
    bool cancelVisible() const { return !m_chatEnabled; }
    void cmdCancel_Click();
    // Once linked, the way back to the setup screen; the link closes as closing the lobby closes it.
    bool backVisible() const { return m_chatEnabled; }
    void cmdBack_Click();
    // Escape: cancel while waiting, back once linked.
    void escape();
    // What the waiting player sees above the chat, empty once the link is up.
    QString waitingText() const;

    bool continueVisible() const { return m_continueVisible; }
    void cmdcontinue_Click();
    // Back from a match: the continue button comes back after its delay.
    void showAgain();

    // The link is up: greet the peer.
    void TCPConnected();
    // A connection to this waiting host was not a game and was closed: one line says so, however
    // many come.
    void noteStrayClosed();
    static inline const QString kStrayClosed =
        QStringLiteral("[A connection that was not a game was closed; still waiting.]");
    // Control characters in the name become spaces, as in the log.
    void receiveName(const QString& opponentName);

    // The message after the peer's name told whether its game proves its cards.
    void setPeerProof(PeerProof proof);
    // One line about a peer that cannot prove its cards; empty otherwise.
    QString proofNote() const;
    static inline const QString kUnprovenPeer = QStringLiteral("This opponent's game cannot prove its cards.");

    // "[" + name + ": " + credits ... + " disconnects]" from the profile as stored.
    QString statisticsLine(const QString& opening) const;

Q_SIGNALS:
    void changed();
    // Continue (after the trade-in question): the match takes the player to the wager screen.
    void continued();
    // The text typed in the chat input was taken (sent or run).
    void txtSendCleared();

private:
    void tmrShowButtonDelay_Timer();
    void sendChatLine(const QString& text);
    void continueAfterTradeIn();

    Game& m_game;
    Role m_role;
    Connection m_tcpSock;
    QTimer m_tmrShowButtonDelay;
    ChatLog& m_chatLog;
    QString m_txtSend = kWaiting;
    bool m_chatEnabled = false;
    bool m_strayNoted = false;
    bool m_nameReceived = false;
    bool m_continueVisible = false;
    QStringList m_hostAddresses;
    std::optional<RouterAnswer> m_routerAnswer;
    quint16 m_routerPort = 0;
    QStringList m_internetIPv6;
    PeerProof m_peerProof = PeerProof::Unknown;
};
