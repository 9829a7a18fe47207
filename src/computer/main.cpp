// kelvex-computer: a computer player for Kelvex, without a display.

#include "app/clock_random.h"
#include "app/game.h"
#include "archiver_size.h"
#include "computer/computer_player.h"
#include "computer/headless_platform.h"
#include "computer/simulation.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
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
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A computer player for Kelvex. It hosts a game or joins one, greets, agrees a wager, confirms its side\n"
        "deck, plays its matches and quits from the lobby as a player types \"/quit\"; one line per match.\n"
        "Its profile lives in its own folder. Exit status 0 after all matches, non-zero when the link is\n"
        "lost, a join is refused or the profile is broken.\n\n"
        "--simulate SETS plays the computer at its level against two plain players through the game's own\n"
        "table, SETS sets against each: stand17 stands from 17 and plays no hand card; hand20 plays a hand\n"
        "card that makes 20 or comes back from above it, and stands from 17 or ahead of a player who has\n"
        "stood. It prints one row for each: decided sets, sets won, ties, the share of decided sets won\n"
        "with its 95 % interval, and whole matches won."));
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
    parser.addOptions({ host, join, port, folder, name, matches, level, simulateOption, against, seed, timeScale });
    parser.process(app);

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
    platform.settings = SettingsStore::inFile(profile.filePath(QStringLiteral("settings.ini")));
    platform.timing = Timing(scale);
    platform.folder = profile;
    platform.archiver = std::make_unique<KvxdataProcess>(platform.folder, kBuiltArchiverSize);
    platform.port = quint16(portNumber);

    Game game(std::move(platform));
    computer::ComputerPlayer computerPlayer(game, options);
    player = &computerPlayer;
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::line, &app, [](const QString& text) { print(stdout, text); });
    QObject::connect(&computerPlayer, &computer::ComputerPlayer::finished, &app,
        [](int code) { QCoreApplication::exit(code); }, Qt::QueuedConnection);
    computerPlayer.start();
    return QCoreApplication::exec();
}
