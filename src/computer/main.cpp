// kelvex-computer: a computer player for Kelvex, without a display.

#include "app/system_random.h"
#include "app/game.h"
#include "app/player_folder.h"
#include "app/program_files.h"
#include "app/stop_signals.h"
#include "install_layout.h"
#include "router/router_opener.h"
#include "computer/command_line.h"
#include "computer/computer_player.h"
#include "computer/find_games.h"
#include "computer/headless_platform.h"
#include "computer/simulation.h"
#include "computer/timed_brain.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>

namespace {

// Appends the newline and flushes at once, so each line reaches a pipe or log as soon as it is
// printed; qPrintable converts through the local 8-bit encoding.
void print(FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

// Prefixes the program name on stderr and returns the usage status, so a caller can return
// fail(...) straight from main.
int fail(const QString& text)
{
    print(stderr, QStringLiteral("kelvex-computer: ") + text);
    return int(computer::ExitStatus::Usage);
}

// For checks that return what they read: says why the command line is refused.
std::nullopt_t refuse(const QString& text)
{
    // The usage status from fail is dropped here; the caller turns the empty result into that
    // status itself.
    fail(text);
    return std::nullopt;
}

// The folder given, or the player's own folder; the archiver and the sounds stay with the program.
std::optional<QDir> profileFolder(const QString& given, const QString& player)
{
    // A given folder is made with any missing parents, then made absolute so paths taken from it
    // later do not depend on the working directory.
    if (!given.isEmpty()) {
        QDir profile(given);
        if (!profile.mkpath(QStringLiteral(".")))
            return refuse(QStringLiteral("cannot make the profile folder %1").arg(profile.path()));
        profile.makeAbsolute();
        return profile;
    }
    // A player name that breaks the folder rule never becomes a path; the rule itself is the
    // message.
    if (!player_folder::isPlainName(player))
        return refuse(player_folder::nameRule());
    QString error;
    std::optional<QDir> profile = player_folder::make(player_folder::pathFor(player), error);
    if (!profile)
        return refuse(QStringLiteral("cannot make the player's folder: %1").arg(error));
    // Runs only for the player's own folder, never for one given with the folder option.
    player_folder::removeOldCopies(*profile, QCoreApplication::applicationDirPath());
    return profile;
}

std::optional<computer::Level> levelOf(const QString& name)
{
    // An exact, case-sensitive match against the level names, so "Hard" finds nothing.
    return computer::levelNamed(name.toStdString());
}

// Joins the names in kLevels order, giving "easy, normal, hard" for the refusal message.
QString levelNames()
{
    QStringList names;
    for (const computer::Level level : computer::kLevels)
        names.append(QString::fromLatin1(computer::levelName(level)));
    return names.join(QStringLiteral(", "));
}

// One row per opponent: the level's share of decided sets against each, SETS sets apiece.
int simulate(const QString& setsText, const QString& seedText, computer::Level level, const QString& against)
{
    bool setsOk = false;
    bool seedOk = false;
    const qint64 sets = setsText.toLongLong(&setsOk);
    const quint64 seed = seedText.toULongLong(&seedOk);
    // Both numbers must parse in full; a sets count below 1 is refused, while any unsigned 64-bit
    // seed, 0 included, is accepted.
    if (!setsOk || sets < 1 || !seedOk)
        return fail(QStringLiteral("--simulate takes a number of sets (1 or more), --seed a whole number"));
    // Every baseline by default; --against narrows the run to the one it names.
    QList<computer::Baseline> baselines(computer::kBaselines.begin(), computer::kBaselines.end());
    if (!against.isEmpty()) {
        const std::optional<computer::Baseline> baseline = computer::baselineNamed(against.toStdString());
        if (!baseline)
            return fail(QStringLiteral("--against takes stand17 or hand20"));
        baselines = { *baseline };
    }
    print(stdout,
        QStringLiteral("level %1, %2 sets against each plain player, seed %3")
            .arg(QString::fromLatin1(computer::levelName(level)))
            .arg(sets)
            .arg(seed));
    print(stdout, computer::SimulationResult::header());
    double slowest = 0;
    for (const computer::Baseline baseline : baselines) {
        // brainOf is called anew for each opponent, so the hard level's learned opponent model
        // starts empty against each baseline; only the slowest time is carried across.
        const computer::TimedBrain timed(computer::brainOf(level));
        // Each baseline is played from the same seed.
        computer::Simulation simulation(sets, seed, timed.brain(), computer::brainOf(baseline));
        if (!simulation.isValid())
            return fail(QStringLiteral("no scratch folder for the simulation"));
        QEventLoop loop;
        // Queued, so quit arrives as an event: even if finished were emitted inside start(), the
        // loop still ends once exec begins.
        QObject::connect(&simulation, &computer::Simulation::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        simulation.start();
        loop.exec();
        print(stdout, simulation.result().row(QString::fromLatin1(computer::baselineName(baseline))));
        slowest = std::max(slowest, timed.slowestMs());
    }
    print(stdout, QStringLiteral("slowest decision: %1 ms of CPU time").arg(slowest, 0, 'f', 1));
    return 0;
}

// What a game over the link needs, read and checked from the command line.
struct PlaySettings {
    computer::PlayerOptions options;
    QDir profile;
    // The game's TCP port, 1 to 65535 once checked.
    quint16 port = 0;
    // The port discovery answers on, from --discovery-port.
    quint16 answerPort = 0;
    // Above 0 once checked; it feeds both the platform's Timing and the tick interval.
    double timeScale = 1;
    bool openPort = false; // --open-port: the host may ask the router
};

std::optional<PlaySettings> checkedPlay(const computer::CommandLine& line, computer::Level level)
{
    PlaySettings settings;
    bool ok = false;
    const int portNumber = line.value(line.port).toInt(&ok);
    // toInt fails on anything but a number, and the range check keeps the quint16 cast below from
    // wrapping: 70000 would become 4464.
    if (!ok || portNumber < 1 || portNumber > 65535)
        return refuse(QStringLiteral("--port takes a number from 1 to 65535"));
    settings.port = quint16(portNumber);
    settings.options.matches = line.value(line.matches).toInt(&ok);
    if (!ok || settings.options.matches < 1)
        return refuse(QStringLiteral("--matches takes a number of 1 or more"));
    // The same check --find uses for its port.
    const std::optional<quint16> answerPort = computer::portNumber(line.value(line.discoveryPort));
    if (!answerPort)
        return refuse(QStringLiteral("--discovery-port takes a number from 1 to 65535"));
    settings.answerPort = *answerPort;
    settings.timeScale = line.value(line.timeScale).toDouble(&ok);
    if (!ok || settings.timeScale <= 0)
        return refuse(QStringLiteral("--time-scale takes a number above 0"));
    // The profile is made only after every number has passed, so a bad option leaves no folder
    // behind.
    std::optional<QDir> profile
        = profileFolder(line.isSet(line.folder) ? line.value(line.folder) : QString(), line.value(line.player));
    // profileFolder has already printed why, so no second message.
    if (!profile)
        return std::nullopt;
    settings.profile = *profile;
    settings.options.host = line.isSet(line.host);
    settings.openPort = line.isSet(line.openPort);
    settings.options.address = line.value(line.join);
    settings.options.name = line.value(line.name);
    settings.options.level = level;
    // The 500 ms tick goes through the same Timing as the platform, so the time scale slows or
    // speeds it too.
    settings.options.tickMs = Timing(settings.timeScale).interval(500);
    return settings;
}

// Each box is passed to noteBox, then answered; sounds are dropped, and settings, archive and
// folder all live in the profile, while the archiver program is found beside the running program.
Platform headlessPlatform(const PlaySettings& settings, std::function<void(const BoxRequest&)> noteBox)
{
    Platform platform;
    platform.boxes = std::make_unique<computer::AnsweringBoxes>(std::move(noteBox));
    platform.sounds = std::make_unique<computer::SilentSounds>();
    // Play takes its numbers from SystemRandom, not from the seeded source the simulation can use.
    platform.random = std::make_unique<SystemRandom>();
    platform.settings = SettingsStore::inFile(settings.profile.filePath(QStringLiteral("settings.ini")));
    platform.timing = Timing(settings.timeScale);
    platform.folder = settings.profile;
    platform.archiver = std::make_unique<KvxdataProcess>(
        ProgramFiles::ofRunningProgram().archiver, platform.folder, platform.timing);
    platform.port = settings.port;
    platform.discovery.port = settings.answerPort;
    // Without --open-port the router is never asked.
    if (settings.openPort)
        platform.router = makeProgramRouterOpener();
    return platform;
}

// Hosts or joins and plays its matches; the exit status says how it ended.
int play(const PlaySettings& settings)
{
    // Starts null because the platform, and so the box callback, exists before the player that
    // notes boxes; a box shown before the assignment below is answered but not noted.
    computer::ComputerPlayer* player = nullptr;
    Game game(headlessPlatform(settings, [&player](const BoxRequest& request) {
        if (player)
            player->noteBox(request);
    }));
    computer::ComputerPlayer computerPlayer(game, settings.options);
    player = &computerPlayer;
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::line, qApp, [](const QString& text) { print(stdout, text); });
    // Queued, so exit is called from the running event loop; an exit made before exec starts would
    // do nothing.
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::finished, qApp,
        [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    // A signal ends it as a player closing the window would: a match under way is left as "/quit" leaves it.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &computerPlayer, &computer::ComputerPlayer::stop);
    // Started before exec, so its first steps are queued for the loop that exec runs.
    computerPlayer.start();
    // Returns the code that finished passed to exit.
    return QCoreApplication::exec();
}

int findGames(const computer::CommandLine& line)
{
    // --find refuses the options that start a game or a simulation.
    if (line.isSet(line.host) || line.isSet(line.join) || line.isSet(line.simulate) || line.isSet(line.openPort))
        return fail(QStringLiteral("--find goes alone (see --help)"));
    // The positional arguments are the addresses to search; none means the whole local network and
    // this computer.
    return computer::findGames(line.parser.positionalArguments(), line.value(line.discoveryPort));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvex-computer"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kKelvexVersion));
    computer::CommandLine line;
    // process exits on its own for an option it does not know.
    line.parser.process(app);

    // --find is checked first, so neither the level nor the positional arguments are checked for
    // it.
    if (line.isSet(line.find))
        return findGames(line);
    if (!line.parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("addresses go with --find (see --help)"));
    // The level is read before simulate, host or join, so a bad name fails every mode except
    // --find.
    const std::optional<computer::Level> level = levelOf(line.value(line.level));
    if (!level)
        return fail(QStringLiteral("--level takes one of %1").arg(levelNames()));
    if (line.isSet(line.simulate))
        return simulate(line.value(line.simulate), line.value(line.seed), *level, line.value(line.against));
    // Equal means both or neither: exactly one of host and join is required.
    if (line.isSet(line.host) == line.isSet(line.join))
        return fail(QStringLiteral("give --host or --join ADDRESS (see --help)"));
    if (line.isSet(line.openPort) && !line.isSet(line.host))
        return fail(QStringLiteral("--open-port goes with --host (see --help)"));
    const std::optional<PlaySettings> settings = checkedPlay(line, *level);
    // checkedPlay has already printed the reason.
    if (!settings)
        return int(computer::ExitStatus::Usage);
    return play(*settings);
}
