// kelvex-computer: a computer player for Kelvex, without a display.

#include "app/clock_random.h"
#include "app/game.h"
#include "archiver_size.h"
#include "computer/computer_player.h"
#include "computer/find_games.h"
#include "computer/headless_platform.h"
#include "computer/simulation.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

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
    return 2;
}

// The profile folder needs the archiver; the one beside the program is copied in when it is missing or differs.
bool provideArchiver(const QDir& folder, QString& error)
{
    const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(KvxdataProcess::kFileName);
    const QString target = folder.filePath(KvxdataProcess::kFileName);
    if (QFileInfo(source) == QFileInfo(target))
        return true;
    if (QFileInfo(target).size() == kBuiltArchiverSize)
        return true;
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        error = QStringLiteral("cannot copy the archiver %1 into %2").arg(source, folder.path());
        return false;
    }
    return true;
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
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A computer player for Kelvex. It hosts a game or joins one, greets, agrees a wager, confirms its side\n"
        "deck, plays its matches and quits from the lobby as a player types \"/quit\"; one line per match.\n"
        "Its profile lives in its own folder. Exit status 0 after all matches, non-zero when the link is\n"
        "lost, a join is refused or the profile is broken.\n\n"
        "--simulate SETS plays the computer against a plain player (stands from 17) through the game's own\n"
        "table and prints the share of decided sets it wins."));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Host a game and wait for a player."));
    const QCommandLineOption join(QStringLiteral("join"), QStringLiteral("Join the game hosted at ADDRESS."), QStringLiteral("ADDRESS"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The port (default 3456)."), QStringLiteral("N"), QStringLiteral("3456"));
    const QCommandLineOption folder(QStringLiteral("folder"),
        QStringLiteral("The folder of its profile (default: computer/ beside the program)."), QStringLiteral("DIR"));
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
    const QCommandLineOption find(QStringLiteral("find"),
        QStringLiteral("Print the games hosted on the local network (or at the ADDRESS arguments) within 2 s."));
    QCommandLineOption discoveryPort(QStringLiteral("discovery-port"),
        QStringLiteral("The UDP port of the search for games (tests)."), QStringLiteral("N"), QStringLiteral("3456"));
    discoveryPort.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addPositionalArgument(QStringLiteral("ADDRESS"), QStringLiteral("With --find: where to look."), QStringLiteral("[ADDRESS...]"));
    parser.addOptions({ host, join, port, folder, name, matches, simulateOption, seed, timeScale, find, discoveryPort });
    parser.process(app);

    if (parser.isSet(find)) {
        if (parser.isSet(host) || parser.isSet(join) || parser.isSet(simulateOption))
            return fail(QStringLiteral("--find goes alone (see --help)"));
        return computer::findGames(parser.positionalArguments(), parser.value(discoveryPort));
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("addresses go with --find (see --help)"));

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
    const std::optional<quint16> answerPort = computer::portNumber(parser.value(discoveryPort));
    if (!answerPort)
        return fail(QStringLiteral("--discovery-port takes a number from 1 to 65535"));
    const double scale = parser.value(timeScale).toDouble(&ok);
    if (!ok || scale <= 0)
        return fail(QStringLiteral("--time-scale takes a number above 0"));

    QDir profile(parser.isSet(folder) ? parser.value(folder)
                                      : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("computer")));
    if (!profile.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot make the profile folder %1").arg(profile.path()));
    profile.makeAbsolute();
    QString error;
    if (!provideArchiver(profile, error))
        return fail(error);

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
    platform.settings = SettingsStore::inFile(profile.filePath(QStringLiteral("settings.ini")));
    platform.timing = Timing(scale);
    platform.folder = profile;
    platform.archiver = std::make_unique<KvxdataProcess>(platform.folder, kBuiltArchiverSize);
    platform.port = quint16(portNumber);
    platform.discovery.port = *answerPort;

    Game game(std::move(platform));
    computer::ComputerPlayer computerPlayer(game, options);
    player = &computerPlayer;
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::line, &app, [](const QString& text) { print(stdout, text); });
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::finished, &app,
        [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    computerPlayer.start();
    return QCoreApplication::exec();
}
