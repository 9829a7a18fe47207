#pragma once

#include "app/platform.h"
#include "computer/level.h"
#include "computer/table_seat.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class FrmConnect;
class Game;

namespace computer {

struct PlayerOptions {
    bool host = true;
    QString address; // the host to join
    QString name = QStringLiteral("Computer");
    int matches = 1;
    int tickMs = 500; // the pause between two moves, like a player's
    Level level = kDefaultLevel;
};

// What a run came to, as kelvex-computer's exit status.
enum class ExitStatus {
    Played = 0, // every match played, its result recorded and saved
    LinkEnded = 1, // the link ended (or was never made) before the last match had its result
    Usage = 2, // the command line or the folder would not do
    NotSaved = 3, // a save of the profile failed: results may be missing from the disk
    ProfileUnavailable = 4, // the profile could not be opened (in use, damaged, or the machine's fault)
    Stopped = 5, // a signal ended it before its matches were played
};

// A whole player on a headless Game: starts it, passes the start and setup screens, greets,
// negotiates the wager, confirms the side deck, plays every set and, after its matches, quits
// as a player types "/quit". Every step is one of the actions a player's click or key makes.
class ComputerPlayer : public QObject {
    Q_OBJECT

public:
    // Plays at its options' level unless `brain` is given.
    ComputerPlayer(Game& game, PlayerOptions options, Brain brain = {}, QObject* parent = nullptr);

    // The greeting in the lobby: the opponent's name and the level it plays at.
    static QString greeting(const QString& opponent, Level level);

    void start();
    // One look at the game; at most one action.
    void step();

    // Every message box the game shows passes here: its text is told, a critical one before the
    // last match makes the run a failure.
    void noteBox(const BoxRequest& request);

    int matchesPlayed() const { return m_matchesPlayed; }
    // The run ended in a way that is an error: a lost link, a refused join, a broken profile.
    bool failed() const { return m_failed; }
    ExitStatus exitStatus() const;
    // Asked to end from outside (a signal): it leaves as a player closing the window would.
    void stop();

    // A wager this player would offer, and the most it accepts, with `credits` to its name.
    static qint64 offerFor(qint64 credits);
    static qint64 limitFor(qint64 credits);

Q_SIGNALS:
    // One line for the log: a match result, or why the run ends.
    void line(const QString& text);
    void finished(int exitCode);

private:
    // On the waiting screen before the peer's "[Play]": it is still at its deck screen.
    bool peerStillChoosingDeck();
    void setUp();
    void inLobby();
    bool wager();
    // A waiting host prints where players on the internet can join, each time that changes.
    void printInternetLines(const FrmConnect& lobby);
    bool deck();
    void say(const QString& text);
    void onMatchLeft(bool won);
    void onMatchRecorded(bool won);
    void onSetEnded(SetResult result);
    void finish();

    Game& m_game;
    PlayerOptions m_options;
    TableSeat m_seat;
    QTimer m_tick;
    bool m_linkStarted = false;
    bool m_greeted = false;
    // The lobby's lines about players on the internet, as last printed.
    QStringList m_internetLines;
    bool m_quitting = false;
    bool m_failed = false;
    bool m_finished = false;
    bool m_profileLoaded = false;
    bool m_saveFailed = false;
    bool m_stopped = false;
    int m_matchesPlayed = 0;
    int m_setsPlayed = 0;
};

} // namespace computer
