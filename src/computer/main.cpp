// kelvex-computer: a computer player for Kelvex, without a display.

#include "app/clock_random.h"
#include "app/game.h"
#include "app/player_folder.h"
#include "app/program_files.h"
#include "app/stop_signals.h"
#include "archiver_size.h"
#include "install_layout.h"
#include "computer/computer_player.h"
#include "computer/find_games.h"
#include "computer/headless_platform.h"
#include "computer/simulation.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

namespace {

void print(FILE* stream, const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

int fail(const QString& text)
{
    print(stderr, QStringLiteral("kelvex-computer: ") + text);
    return int(computer::ExitStatus::Usage);
}

// The folder given, or the player's own folder; the archiver and the sounds stay with the program.
std::optional<QDir> profileFolder(const QString& given, const QString& player)
{
    if (!given.isEmpty()) {
        QDir profile(given);
        if (!profile.mkpath(QStringLiteral("."))) {
            fail(QStringLiteral("cannot make the profile folder %1").arg(profile.path()));
            return std::nullopt;
        }
        profile.makeAbsolute();
        return profile;
    }
    if (!player_folder::isPlainName(player)) {
        fail(player_folder::nameRule());
        return std::nullopt;
    }
    QString error;
    std::optional<QDir> profile = player_folder::make(player_folder::pathFor(player), error);
    if (!profile) {
        fail(QStringLiteral("cannot make the player's folder: %1").arg(error));
        return std::nullopt;
    }
    player_folder::removeOldCopies(*profile, QCoreApplication::applicationDirPath());
    return profile;
}

std::optional<computer::Level> levelOf(const QString& name)
{
    return computer::levelNamed(name.toStdString());
}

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
    if (!setsOk || sets < 1 || !seedOk)
        return fail(QStringLiteral("--simulate takes a number of sets (1 or more), --seed a whole number"));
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
    for (const computer::Baseline baseline : baselines) {
        computer::Simulation simulation(sets, seed, computer::brainOf(level), computer::brainOf(baseline));
        if (!simulation.isValid())
            return fail(QStringLiteral("no scratch folder for the simulation"));
        QEventLoop loop;
        QObject::connect(&simulation, &computer::Simulation::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        simulation.start();
        loop.exec();
        print(stdout, simulation.result().row(QString::fromLatin1(computer::baselineName(baseline))));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kelvex-computer"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kKelvexVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A computer player for Kelvex. It hosts a game or joins one, greets, agrees a wager, confirms its side\n"
        "deck, plays its matches and quits from the lobby as a player types \"/quit\"; one line per match.\n"
        "Its profile lives in its own player's folder, which it keeps to itself while it runs. Exit status: 0\n"
        "all matches played and saved; 1 the link ended first (or no link was made); 2 a bad command line or\n"
        "folder; 3 a save failed; 4 the profile could not be opened (in use by another copy, damaged, or\n"
        "the machine's fault); 5 stopped by SIGTERM, SIGHUP or SIGINT before its matches were played.\n\n"
        "--simulate SETS plays the computer at its level against two plain players through the game's own\n"
        "table, SETS sets against each: stand17 stands from 17 and plays no hand card; hand20 plays a hand\n"
        "card that makes 20 or comes back from above it, and stands from 17 or ahead of a player who has\n"
        "stood. It prints one row for each: decided sets, sets won, ties, the share of decided sets won\n"
        "with its 95 % interval, and whole matches won."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Host a game and wait for a player."));
    const QCommandLineOption join(QStringLiteral("join"), QStringLiteral("Join the game hosted at ADDRESS."), QStringLiteral("ADDRESS"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The port (default %1).").arg(kGamePort), QStringLiteral("N"), QString::number(kGamePort));
    const QCommandLineOption playerName(QStringLiteral("player"),
        QStringLiteral("Its profile is the player NAME's (default computer), in $XDG_DATA_HOME/kelvex/NAME/."),
        QStringLiteral("NAME"), QStringLiteral("computer"));
    const QCommandLineOption folder(QStringLiteral("folder"),
        QStringLiteral("The folder of its profile, instead of a player's folder."), QStringLiteral("DIR"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The name it plays under (default Computer)."),
        QStringLiteral("NAME"), QStringLiteral("Computer"));
    const QCommandLineOption matches(QStringLiteral("matches"), QStringLiteral("Matches to play before it quits (default 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption level(QStringLiteral("level"),
        QStringLiteral("How strongly it plays: easy, normal or hard (default hard)."), QStringLiteral("LEVEL"),
        QString::fromLatin1(computer::levelName(computer::kDefaultLevel)));
    const QCommandLineOption simulateOption(QStringLiteral("simulate"),
        QStringLiteral("Measure its strength over SETS sets against each plain player."), QStringLiteral("SETS"));
    const QCommandLineOption against(QStringLiteral("against"),
        QStringLiteral("Simulate against this plain player only: stand17 or hand20."), QStringLiteral("NAME"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("The seed of the simulation (default 1)."),
        QStringLiteral("S"), QStringLiteral("1"));
    QCommandLineOption timeScale(QStringLiteral("time-scale"), QStringLiteral("Scales every delay (tests)."),
        QStringLiteral("X"), QStringLiteral("1"));
    timeScale.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption find(QStringLiteral("find"),
        QStringLiteral("Print the games hosted on the local network (or at the ADDRESS arguments) within 2 s."));
    QCommandLineOption discoveryPort(QStringLiteral("discovery-port"),
        QStringLiteral("The UDP port of the search for games (tests)."), QStringLiteral("N"), QString::number(kGamePort));
    discoveryPort.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addPositionalArgument(QStringLiteral("ADDRESS"), QStringLiteral("With --find: where to look."), QStringLiteral("[ADDRESS...]"));
    parser.addOptions({ host, join, port, playerName, folder, name, matches, level, simulateOption, against, seed, timeScale,
        find, discoveryPort });
    parser.process(app);

    if (parser.isSet(find)) {
        if (parser.isSet(host) || parser.isSet(join) || parser.isSet(simulateOption))
            return fail(QStringLiteral("--find goes alone (see --help)"));
        return computer::findGames(parser.positionalArguments(), parser.value(discoveryPort));
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("addresses go with --find (see --help)"));

    const std::optional<computer::Level> chosenLevel = levelOf(parser.value(level));
    if (!chosenLevel)
        return fail(QStringLiteral("--level takes one of %1").arg(levelNames()));
    if (parser.isSet(simulateOption))
        return simulate(parser.value(simulateOption), parser.value(seed), *chosenLevel, parser.value(against));
    if (parser.isSet(host) == parser.isSet(join))
        return fail(QStringLiteral("give --host or --join ADDRESS (see --help)"));

    bool ok = false;
    const int portNumber = parser.value(port).toInt(&ok);
    if (!ok || portNumber < 1 || portNumber > 65535)
        return fail(QStringLiteral("--port takes a number from 1 to 65535"));
    const int matchCount = parser.value(matches).toInt(&ok);
    if (!ok || matchCount < 1)
        return fail(QStringLiteral("--matches takes a number of 1 or more"));
    const std::optional<quint16> answerPort = computer::portNumber(parser.value(discoveryPort));
    if (!answerPort)
        return fail(QStringLiteral("--discovery-port takes a number from 1 to 65535"));
    const double scale = parser.value(timeScale).toDouble(&ok);
    if (!ok || scale <= 0)
        return fail(QStringLiteral("--time-scale takes a number above 0"));

    std::optional<QDir> profile = profileFolder(parser.isSet(folder) ? parser.value(folder) : QString(), parser.value(playerName));
    if (!profile)
        return 2;

    computer::PlayerOptions options;
    options.host = parser.isSet(host);
    options.address = parser.value(join);
    options.name = parser.value(name);
    options.matches = matchCount;
    options.level = *chosenLevel;
    options.tickMs = Timing(scale).interval(500);

    computer::ComputerPlayer* player = nullptr;
    Platform platform;
    platform.boxes = std::make_unique<computer::AnsweringBoxes>([&player](const BoxRequest& request) {
        if (player)
            player->noteBox(request);
    });
    platform.sounds = std::make_unique<computer::SilentSounds>();
    platform.random = std::make_unique<ClockRandom>();
    platform.settings = SettingsStore::inFile(profile->filePath(QStringLiteral("settings.ini")));
    platform.timing = Timing(scale);
    platform.folder = *profile;
    platform.archiver = std::make_unique<KvxdataProcess>(
        ProgramFiles::ofRunningProgram().archiver, platform.folder, kBuiltArchiverSize, platform.timing);
    platform.port = quint16(portNumber);
    platform.discovery.port = *answerPort;

    Game game(std::move(platform));
    computer::ComputerPlayer computerPlayer(game, options);
    player = &computerPlayer;
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::line, &app, [](const QString& text) { print(stdout, text); });
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::finished, &app,
        [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    // A signal ends it as a player closing the window would: a match under way is left as "/quit" leaves it.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &computerPlayer, &computer::ComputerPlayer::stop);
    computerPlayer.start();
    return QCoreApplication::exec();
}
