// kelvex-computer: a computer player for Kelvex, without a display.

#include "app/clock_random.h"
#include "app/game.h"
#include "app/player_folder.h"
#include "app/program_files.h"
#include "app/stop_signals.h"
#include "archiver_size.h"
#include "install_layout.h"
#include "computer/computer_player.h"
#include "computer/headless_platform.h"
#include "computer/simulation.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"

#include <QCommandLineParser>
#include <QCoreApplication>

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

int simulate(const QString& setsText, const QString& seedText)
{
    bool setsOk = false;
    bool seedOk = false;
    const qint64 sets = setsText.toLongLong(&setsOk);
    const quint64 seed = seedText.toULongLong(&seedOk);
    if (!setsOk || sets < 1 || !seedOk)
        return fail(QStringLiteral("--simulate takes a number of sets (1 or more), --seed a whole number"));
    computer::Simulation simulation(sets, seed);
    if (!simulation.isValid())
        return fail(QStringLiteral("no scratch folder for the simulation"));
    QObject::connect(&simulation, &computer::Simulation::finished, qApp, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    simulation.start();
    const int code = QCoreApplication::exec();
    std::fputs(qPrintable(simulation.result().report()), stdout);
    return code;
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
        "--simulate SETS plays the computer against a plain player (stands from 17) through the game's own\n"
        "table and prints the share of decided sets it wins."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Host a game and wait for a player."));
    const QCommandLineOption join(QStringLiteral("join"), QStringLiteral("Join the game hosted at ADDRESS."), QStringLiteral("ADDRESS"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The port (default 3456)."), QStringLiteral("N"), QStringLiteral("3456"));
    const QCommandLineOption playerName(QStringLiteral("player"),
        QStringLiteral("Its profile is the player NAME's (default computer), in $XDG_DATA_HOME/kelvex/NAME/."),
        QStringLiteral("NAME"), QStringLiteral("computer"));
    const QCommandLineOption folder(QStringLiteral("folder"),
        QStringLiteral("The folder of its profile, instead of a player's folder."), QStringLiteral("DIR"));
    const QCommandLineOption name(QStringLiteral("name"), QStringLiteral("The name it plays under (default Computer)."),
        QStringLiteral("NAME"), QStringLiteral("Computer"));
    const QCommandLineOption matches(QStringLiteral("matches"), QStringLiteral("Matches to play before it quits (default 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption simulateOption(QStringLiteral("simulate"),
        QStringLiteral("Measure its strength over SETS sets against the plain player."), QStringLiteral("SETS"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("The seed of the simulation (default 1)."),
        QStringLiteral("S"), QStringLiteral("1"));
    QCommandLineOption timeScale(QStringLiteral("time-scale"), QStringLiteral("Scales every delay (tests)."),
        QStringLiteral("X"), QStringLiteral("1"));
    timeScale.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({ host, join, port, playerName, folder, name, matches, simulateOption, seed, timeScale });
    parser.process(app);

    if (parser.isSet(simulateOption))
        return simulate(parser.value(simulateOption), parser.value(seed));
    if (parser.isSet(host) == parser.isSet(join))
        return fail(QStringLiteral("give --host or --join ADDRESS (see --help)"));

    bool ok = false;
    const int portNumber = parser.value(port).toInt(&ok);
    if (!ok || portNumber < 1 || portNumber > 65535)
        return fail(QStringLiteral("--port takes a number from 1 to 65535"));
    const int matchCount = parser.value(matches).toInt(&ok);
    if (!ok || matchCount < 1)
        return fail(QStringLiteral("--matches takes a number of 1 or more"));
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
