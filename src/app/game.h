#pragma once

#include "app/platform.h"
#include "app/screen.h"
#include "cards/card_face.h"
#include "cards/price_lists.h"
#include "net/dispatcher.h"
#include "net/message_pump.h"
#include "net/peer_move_watch.h"
#include "profile/frm_player.h"
#include "profile/player_lists.h"
#include "profile/profile_lock.h"

#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class FrmConnect;
class FrmSplash;
class Match;
class PlayerArchive;

// The program object: owns the platform, the profile, the start-up and setup
// models, and knows which screens are showing. Screens and tests drive it;
// it reaches the outside world only through its Platform.
class Game : public QObject {
    Q_OBJECT

public:
    explicit Game(Platform platform, QObject* parent = nullptr);
    ~Game() override;

    // Loads the start screen; the file checks follow from its timer.
    void start();

    const Timing& timing() const { return m_platform.timing; }
    // The TCP port a host listens on and a join goes to unless its address names another.
    quint16 port() const { return m_platform.port; }
    const DiscoverySettings& discovery() const { return m_platform.discovery; }
    // Whether a hosting game answers the search for games on the local network (setting
    // Network/Announce, on unless "false", "0", "no" or "off").
    bool announces() const;
    RandomSource& random() { return *m_platform.random; }
    QString filePath(const QString& name) const { return m_platform.folder.filePath(name); }
    // The per-user settings, for the few choices a player makes once and expects kept.
    SettingsStore& settings() { return *m_platform.settings; }

    PlayerLists& lists() { return m_lists; }
    const PlayerLists& lists() const { return m_lists; }
    PlayerArchive& archive() { return *m_archive; }
    // Takes the profile folder for this run; the first thing start-up does.
    ProfileLock::Outcome lockProfile() { return m_profileLock.take(); }
    // Saves the profile in the background; saves never overlap and the last one wins.
    void WritePlayerFile();
    // The shop's prices, the same for the whole run.
    const PriceLists& prices() const { return m_prices; }

    FrmSplash& splash() { return *m_splash; }
    FrmPlayer& player() { return *m_player; }

    // The link: the lobby of the current link (null while there is none), the pump
    // every message goes through, and the teardown.
    FrmConnect* lobby() { return m_connect.get(); }
    MessagePump& pump() { return m_pump; }
    void TCPSend(const QString& data) { m_pump.TCPSend(data); }
    void TCPSend(MessageTag tag, const QString& payload = {}) { TCPSend(messageText(tag, payload)); }
    void startLinkTimers();
    bool matchUnderWay() const;
    // Also remembered in the settings of the profile folder while a wager is at stake, so that a
    // run that never settles it counts the match at the next start.
    void setMatchUnderWay(bool underWay);
    void Disconnected();
    // How long the peer takes over the move it owes; screens show its notice.
    PeerMoveWatch& peerWatch() { return m_peerWatch; }
    // "Leave" on that notice: the link ends as if the peer had closed it.
    void leaveIdlePeer();
    // Start-up: a wagered match the last run left unsettled counts as a disconnect; its stake is
    // gone. True when the profile changed and needs saving.
    bool settleInterruptedMatch();
    // "/quit" typed in a chat line: tell the peer, record the match, leave a second later.
    void quitCommand();
    // The program is asked to end from outside (a logout, Ctrl+C): as if the player closed the window.
    void closeRequested();
    // The player gives up a link that has not come up: back to the setup screen, nothing to tell.
    void cancelLink();
    // A match window closed (table, deck or wager screen, Alt+F4): a wagered match is left only
    // once the player has confirmed; otherwise it goes as "/quit" does.
    void closeMatchWindow();
    static QString leaveMatchText(const QString& stake);
    // A match result: the win or the loss, the stakes, the flag, the save.
    void SaveDetails(bool won);

    // The current match, or null.
    Match* currentMatch() { return m_match.get(); }
    // The current match, made when there is none.
    Match& currentOrNewMatch();
    // The match the peer's set-up messages belong to: the current one, or, once that has its
    // result, the next one, kept until this player leaves the finished match.
    Match& matchForSetUp();
    // "ok" after a match: the finished match goes, a next one the peer has begun becomes current.
    void leaveMatch();
    // Drops the current match, a kept next one, and all their state (link lost).
    void dropMatch();
    // The link is going (quit, lost, closed): no match result may be recorded any more.
    bool linkEnding() const { return m_linkEnding; }

    QString yourName() const { return m_yourName; }
    void setYourName(const QString& name) { m_yourName = name; }
    QString opponentName() const { return m_opponentName; }
    void setOpponentName(const QString& name) { m_opponentName = name; }

    // Draws a card face; a code that is no card ends the program after a message.
    void DrawCard(CardPicture& location, const QString& card, CardLabel& numberbox);

    void PlayWav(const QString& name);
    void showBox(const BoxRequest& request, std::function<void(BoxAnswer)> closed = {});
    // Shows the box, then ends the program.
    void fatal(const BoxRequest& request);

    void showScreen(Screen screen);
    void hideScreen(Screen screen);
    bool isShowing(Screen screen) const { return m_showing.contains(screen); }
    void HideAllWindows();
    // Hides a screen and drops its widget; the next show makes it anew.
    void unload(Screen screen);

    // Ends the program once no save is still being archived.
    void endProgram();
    bool hasEnded() const { return m_ended; }
    bool isEnding() const { return m_ending; }

Q_SIGNALS:
    void screenVisibilityChanged(Screen screen, bool shown);
    // A screen's model was dropped; its widget goes with it.
    void screenUnloaded(Screen screen);
    void programEnded();
    // A match's result is in the profile and on its way to the disk.
    void matchRecorded(bool won);

private:
    // The setup screen's continue: the lobby takes over and the link starts.
    void openLobby(Role role, const QString& address);
    void finishEnding();
    // One box for a failed save; the program ends only once it is read.
    void saveFailed(const QString& text);
    void setUpDispatcher();
    void linkClosed();
    void linkFailed(int number, const QString& description);
    // This program ended the link because of what the peer did: a closed link for the record.
    void linkCutOff(int number, const QString& description);
    // A lost link without the stake back, with `text` in the box.
    void failLink(const QString& text);
    // The peer's first message must be its name, as every game's is.
    bool takeGreeting(const QString& tag, const QString& payload);
    void notAGame();
    // The one way a link ends other than by "/quit": what arrived is handled, then record, save,
    // tell, tear down.
    void linkLost(bool stakeBack, const BoxRequest& box);
    // The line under every lost-link box: what the end did to the stake and the record.
    QString lostLinkOutcome(bool wagered, bool stakeBack) const;
    // Shows a box while the pump holds every further message, then tears the link down.
    void boxThenDisconnect(const BoxRequest& request);
    void receiveQuit();

    // Declared first, so it goes last: after the archiver has finished its last job.
    ProfileLock m_profileLock;
    Platform m_platform;
    PlayerLists m_lists = PlayerLists::defaults();
    const PriceLists m_prices = PriceLists::standard();
    std::unique_ptr<PlayerArchive> m_archive;
    std::unique_ptr<FrmSplash> m_splash;
    std::unique_ptr<FrmPlayer> m_player;
    MessagePump m_pump;
    Dispatcher m_dispatcher;
    PeerMoveWatch m_peerWatch;
    QTimer m_tmrPing;
    QTimer m_tmrOff;
    QTimer m_tmrGreeting;
    // From the link's start until the peer's name: its first message must be that name.
    bool m_awaitingGreeting = false;
    std::unique_ptr<FrmConnect> m_connect;
    // Set from the first sign that the link is ending until the next link starts:
    // later socket events of the dying link are ignored.
    bool m_linkEnding = false;
    // The last messages of an ending link are being handled.
    bool m_handlingLastMessages = false;
    std::unique_ptr<Match> m_match;
    std::unique_ptr<Match> m_nextMatch;
    QSet<Screen> m_showing;
    QString m_yourName;
    QString m_opponentName;
    bool m_ending = false;
    bool m_ended = false;
    bool m_saveFailureShown = false;
    bool m_leaveAsked = false;
};
