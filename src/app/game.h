#pragma once

#include "app/platform.h"
#include "app/screen.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

struct CardLabel;
struct CardPicture;
class FrmPlayer;
class FrmSplash;
class Link;
class Match;
enum class MessageTag;
class PlayerArchive;
struct PlayerLists;
struct PriceLists;
class ProfileLock;

// The program object: owns the platform, the profile, the start-up and setup models, the link
// and the current match, and knows which screens are showing. Screens and tests drive it; it
// reaches the outside world only through its Platform. Declared here, low in the layers, naming the
// models it owns only by declaration, so that every model can reach it; made in hub/game.cpp, above
// every model it owns.
class Game : public QObject {
    Q_OBJECT

public:
    explicit Game(Platform platform, QObject* parent = nullptr);
    ~Game() override;

    // Before the windows are built: takes the profile's lock and, when nothing needs the player
    // first, has the archiver unpack the profile meanwhile. start() does it when it was not done.
    void beginLoading();
    // Loads the start screen; the file checks follow from its timer.
    void start();

    const Timing& timing() const { return m_platform.timing; }
    // The TCP port a host listens on and a join goes to unless its address names another.
    quint16 port() const { return m_platform.port; }
    const DiscoverySettings& discovery() const { return m_platform.discovery; }
    bool provesCards() const { return m_platform.provesCards; }
    RandomSource& random() { return *m_platform.random; }
    QString filePath(const QString& name) const { return m_platform.folder.filePath(name); }
    // Asks the router to forward the game's port while hosting; null when the router is never asked.
    PortOpener* router() { return m_platform.router.get(); }
    // The per-user settings, for the few choices a player makes once and expects kept.
    SettingsStore& settings() { return *m_platform.settings; }

    PlayerLists& lists() { return *m_lists; }
    const PlayerLists& lists() const { return *m_lists; }
    PlayerArchive& archive() { return *m_archive; }
    // The profile folder's lock for this run; start-up takes it first.
    ProfileLock& profileLock() { return *m_profileLock; }
    // Saves the profile in the background; saves never overlap and the last one wins.
    void WritePlayerFile();
    // The shop's prices, the same for the whole run.
    const PriceLists& prices() const { return *m_prices; }
    // Start-up: a wagered match the last run left unsettled counts as a disconnect, its stake is
    // gone, unless the profile loaded was saved with its result. True when the profile needs saving.
    bool settleInterruptedMatch();
    // A match result: the win or the loss, the stakes, the flag, the save.
    void SaveDetails(bool won);

    FrmSplash& splash() { return *m_splash; }
    FrmPlayer& player() { return *m_player; }

    // The link to the other game: its lobby, its pump, its end.
    Link& link() { return *m_link; }
    // Every message the models send goes out here, built by the catalogue.
    void TCPSend(MessageTag tag, const QString& payload = {});
    // The program is asked to end from outside (a logout, Ctrl+C): as if the player closed the window,
    // except that nobody may be there to read a box, so the program ends once its last save has ended.
    void closeRequested();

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
    void finishEnding();
    // Whether the program may end now: its last save has ended and no box about it waits to be read.
    bool mayEnd() const;
    // One box for a failed save; the program ends only once it is read, unless stopped from outside.
    void saveFailed(const QString& text);

    // Declared first, so it goes last: after the archiver has finished its last job.
    std::unique_ptr<ProfileLock> m_profileLock;
    Platform m_platform;
    std::unique_ptr<PlayerLists> m_lists;
    const std::unique_ptr<const PriceLists> m_prices;
    std::unique_ptr<PlayerArchive> m_archive;
    std::unique_ptr<FrmSplash> m_splash;
    std::unique_ptr<FrmPlayer> m_player;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<Match> m_match;
    std::unique_ptr<Match> m_nextMatch;
    QSet<Screen> m_showing;
    QString m_yourName;
    QString m_opponentName;
    bool m_ending = false;
    bool m_ended = false;
    bool m_saveFailureShown = false;
    bool m_stopRequested = false;
};
