#pragma once

#include "app/platform.h"
#include "net/chat_rate_limit.h"
#include "net/dispatcher.h"
#include "net/message_pump.h"
#include "net/peer_move_watch.h"
#include "net/role.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

class ChatLog;
class Connection;
enum class Forgery;
class FrmConnect;
class Game;

// Whether the peer's game proves its cards: it says so with the message right after its name.
enum class PeerProof { Unknown, Proven, Unproven };

// The link to the other game: opening it from the setup screen, the lobby while it exists, the
// pump every message goes through and the dispatcher behind it, the keep-alive and the greeting,
// the peer's quit and this player's, and the teardown. Owned by Game; nothing else reaches the
// socket. Declared here for the models; made in hub/link.cpp, above the lobby and the match it owns.
class Link : public QObject {
    Q_OBJECT

public:
    explicit Link(Game& game);
    ~Link() override;

    // The setup screen's continue: the lobby takes over and the link starts.
    void open(Role role, bool practice, const QString& address);
    // The side this program takes, from the link's opening until the next one opens.
    Role role() const { return m_role; }
    // A link that is not opened by the setup screen (the simulation's pumps joined in one process,
    // a table tested alone) takes its side here.
    void setRole(Role role) { m_role = role; }
    // Practice against the computer player, which joins this host from the same machine.
    bool practice() const { return m_practice; }
    // The lobby of the current link; null while there is none.
    FrmConnect* lobby() { return m_connect.get(); }
    // The chat of this link, from its start until the next link starts; null before the first.
    ChatLog* chatLog() { return m_chatLog.get(); }
    MessagePump& pump() { return m_pump; }
    // Where each match registers the handlers of its moves.
    Dispatcher& dispatcher() { return m_dispatcher; }
    void send(MessageTag tag, const QString& payload = {});
    // The socket is up: the pump runs, the keep-alive starts, and the peer must greet.
    void startLinkTimers();

    bool matchUnderWay() const;
    // Also remembered in the settings of the profile folder while a wager is at stake, so that a
    // run that never settles it counts the match at the next start. Ended, the mark stays there
    // until the save carrying the result is confirmed.
    void setMatchUnderWay(bool underWay);
    // The link is going (quit, lost, closed): no match result may be recorded any more.
    bool linkEnding() const { return m_linkEnding; }
    // A match's screens are up on a live link: leaving means leaving the match.
    bool inMatch() const;

    // Decided by the message after the peer's name; Unknown until then.
    PeerProof peerProof() const { return m_peerProof; }
    // A message of the peer failed the proof: the match is this player's, as if the peer had quit
    // it, the player is told what was forged, and the link closes.
    void peerForged(Forgery forgery);

    // How long the peer takes over the move it owes; screens show its notice.
    PeerMoveWatch& peerWatch() { return m_peerWatch; }
    // "Leave" on that notice: the link ends as if the peer had closed it.
    void leaveIdlePeer();
    // "/quit" typed in a chat line: tell the peer, record the match, leave a second later.
    void quitCommand();
    // The player gives up a link that has not come up: back to the setup screen, nothing to tell.
    void cancelLink();
    // A match window closed (table, deck or wager screen, Alt+F4): a wagered match is left only
    // once the player has confirmed, and the setup screen follows; otherwise it goes as "/quit" does.
    void closeMatchWindow();
    // Escape on a match screen: as closing its window, but the setup screen follows either way.
    void escapeMatch();
    // "Back" in the lobby: the link closes as closing the lobby's window closes it, and the setup
    // screen follows. While nobody has come yet, as cancelLink.
    void leaveLobby();
    static QString leaveMatchText(qint64 stake);
    // Tears the link down and goes back to the setup screen.
    void Disconnected();

Q_SIGNALS:
    // The message after the peer's name has decided peerProof().
    void peerProofDecided(PeerProof proof);

private:
    void setUpDispatcher();
    // A peer's chat line, shown unless the peer chats faster than a person could.
    void receiveChat(const QString& line);
    // Whether a hosting game answers the search for games on the local network (setting
    // Network/Announce, on unless "false", "0", "no" or "off").
    bool announces() const;
    void host(Connection& socket);
    // A host that is not practice asks the router to forward its port, unless the setting is off;
    // the lobby says what came of it.
    void askRouter(quint16 port);
    // The host stops hosting (the link ends, the program ends): the router takes the forwarding back.
    void releaseRouter();
    void linkClosed();
    void linkFailed(int number, const QString& description);
    // This program ended the link because of what the peer did: a closed link for the record.
    void linkCutOff(int number, const QString& description);
    // A lost link without the stake back, with `text` in the box.
    void failLink(const QString& text);
    // The peer's first message must be its name, as every game's is.
    bool takeGreeting(const std::optional<Message>& message);
    // The message after the name: "[Fair]", or the peer cannot prove its cards.
    void notePeerProof(const Message& message);
    void notAGame();
    // A host's connection that has not greeted yet (a guest) came, or went.
    void guestArrived();
    void guestGone();
    // The one way a link ends other than by "/quit": what arrived is handled, then record, save,
    // tell, tear down.
    void linkLost(bool stakeBack, const BoxRequest& box);
    // The line under every lost-link box: what the end did to the stake and the record.
    QString lostLinkOutcome(bool wagered, bool stakeBack) const;
    // Settles the current match's set when its result is already certain; whether that took the
    // match for this player, none while the match is still open.
    std::optional<bool> settleKnownSet();
    // A lost link after the set that decided the match: its result is recorded as a received
    // quit records it, and no disconnect is counted.
    void endDecidedMatch(bool won);
    // The second line of that box: what the result did to credits and record.
    QString decidedOutcome(bool wagered, bool won) const;
    // Every lost link ends here: nothing more is sent or handled, then the box and the teardown.
    void closeDeadLink(const BoxRequest& box);
    qint64 stake() const;
    // Shows a box while the pump holds every further message, then tears the link down.
    void boxThenDisconnect(const BoxRequest& request);
    void receiveQuit();
    // What the peer's going means to a player with nothing at stake, and what to do next.
    QString peerLeftText() const;
    // The line under a join that never came up.
    void explainFailedJoin(BoxRequest& box, int number) const;
    // Tells the peer this player quits and records a wagered match as lost.
    void sayQuit();
    // This player leaves the match: the quit goes out, and the setup screen follows.
    void leaveMatch();
    void askToLeave();
    void stopTimers();

    Game& m_game;
    Role m_role = Role::Host;
    bool m_practice = false;
    // As typed on the setup screen, to name it when a join fails.
    QString m_address;
    MessagePump m_pump;
    Dispatcher m_dispatcher;
    PeerMoveWatch m_peerWatch;
    // Counted in the pump's ticks: a second is twenty.
    ChatRateLimit m_peerChatRate { 20 };
    QTimer m_tmrPing;
    QTimer m_tmrOff;
    QTimer m_tmrGreeting;
    // From the link's start until the peer's name: its first message must be that name.
    bool m_awaitingGreeting = false;
    // The name has come and the next message decides the proof.
    bool m_awaitingProof = false;
    PeerProof m_peerProof = PeerProof::Unknown;
    std::unique_ptr<ChatLog> m_chatLog;
    std::unique_ptr<FrmConnect> m_connect;
    // Set from the first sign that the link is ending until the next link starts:
    // later socket events of the dying link are ignored.
    bool m_linkEnding = false;
    // The last messages of an ending link are being handled.
    bool m_handlingLastMessages = false;
    bool m_leaveAsked = false;
    // The router was asked to forward the port and has not been told to take it back.
    bool m_routerAsked = false;
};
