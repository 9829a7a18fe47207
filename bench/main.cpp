// kelvex-bench: measures the release build of the game against the floor program and
// prints one table. Run through ./scripts/bench, which builds both first.

#include "computer.h"
#include "fair.h"
#include "link.h"
#include "figures.h"
#include "processes.h"
#include "profiles.h"
#include "receive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Filled in by main() from the command line. idleSeconds, settleSeconds and streamBytes have no
// option, so they always keep these values.
struct Options {
    QDir gameDir;
    QString floorProgram;
    int runs = 9;
    int lobbyRuns = 5;
    int idleSeconds = 10;
    int settleSeconds = 5;
    // The receive part reports this in MiB by shifting it right 20 bits: 64 * 1024 * 1024 >> 20 =
    // 64.
    qsizetype streamBytes = 64 * 1024 * 1024;
    QStringList only; // empty: every part
    ComputerBench computer;
    FairBench fair;
    LinkBench link;
    QString work; // empty: a temporary folder
};

// The machine's load over the last minute: the bench shares it with whatever else runs.
QString loadAverage()
{
    // The first space-separated field of /proc/loadavg is the one-minute average. When the file
    // cannot be opened, the result is "unknown" rather than a failure.
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    return QString::fromLatin1(file.readAll().split(' ').value(0));
}

// Progress goes to stderr, so it never mixes with the table that main() prints on stdout.
void say(const QString& text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}

// Ends the whole bench with status 1, so each part treats any failed step as final and does not
// try to carry on.
[[noreturn]] void fail(const QString& text)
{
    say(QStringLiteral("kelvex-bench: ") + text);
    std::exit(1);
}

// Runs the chosen parts in a fixed order inside one working folder. run() calls prepare() first,
// and every path goes through workPath(), so all profiles, settings and peer folders land in the
// same place.
class Bench {
public:
    explicit Bench(Options options)
        : m_options(std::move(options))
    {
        // m_kept is set only when --work was given; otherwise every path falls back to the
        // temporary folder.
        if (!m_options.work.isEmpty())
            m_kept = QDir(m_options.work);
    }

    QList<Figure> run();

private:
    QString workPath(const QString& name) const { return m_kept ? m_kept->filePath(name) : m_work.filePath(name); }
    QDir folder(const QString& name) const { return QDir(workPath(name)); }
    // The game keeps a player's profile in its own folder under XDG_DATA_HOME.
    QDir profileFolder(const QString& player) const { return folder(QStringLiteral("data/kelvex/") + player); }
    QProcessEnvironment environment() const;
    std::unique_ptr<Measured> startGame(const QString& profile, const QProcessEnvironment& env) const;
    std::unique_ptr<Measured> startFloor(bool withLinkAndSound = false) const;
    void prepare();
    void startUp(QList<Figure>& figures);
    void saves(QList<Figure>& figures);
    void lobby(QList<Figure>& figures);
    void receive(QList<Figure>& figures);

    Options m_options;
    QTemporaryDir m_work;
    std::optional<QDir> m_kept;
    QList<double> m_saves10;
    QList<double> m_saves10k;
};

QProcessEnvironment Bench::environment() const
{
    // Each program started by the bench gets this environment. KELVEX_DEV_HOST is removed, so a
    // game hosts only in lobby(), which inserts its own port.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The same platform for the game and the floor; settings in the bench's own folder,
    // never the user's.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), workPath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), workPath(QStringLiteral("data")));
    env.insert(QStringLiteral("KELVEX_DEV_MARKS"), QStringLiteral("1"));
    env.remove(QStringLiteral("KELVEX_DEV_HOST"));
    return env;
}

// The game runs with "--player" and the profile name, from the working folder. A start that fails
// ends the bench instead of returning.
std::unique_ptr<Measured> Bench::startGame(const QString& profile, const QProcessEnvironment& env) const
{
    auto game = std::make_unique<Measured>(m_options.gameDir.filePath(QStringLiteral("kelvex")),
        QStringList { QStringLiteral("--player"), profile }, workPath(QStringLiteral(".")), env);
    if (!game->started())
        fail(QStringLiteral("cannot start %1").arg(m_options.gameDir.filePath(QStringLiteral("kelvex"))));
    return game;
}

// The floor with Qt Network and Qt Multimedia must sit in the same folder as the plain floor
// program. It is given the game's own click.wav to play.
std::unique_ptr<Measured> Bench::startFloor(bool withLinkAndSound) const
{
    // Built beside the floor: the same window, with Qt Network and Qt Multimedia in use.
    const QString program = withLinkAndSound
        ? QFileInfo(m_options.floorProgram).dir().filePath(QStringLiteral("kelvex-floor-link-sound"))
        : m_options.floorProgram;
    const QStringList arguments = withLinkAndSound
        ? QStringList { m_options.gameDir.filePath(QStringLiteral("sounds/click.wav")) }
        : QStringList();
    auto floor = std::make_unique<Measured>(program, arguments, folder(QStringLiteral("floor")).path(), environment());
    if (!floor->started())
        fail(QStringLiteral("cannot start %1").arg(program));
    return floor;
}

// Must run before any part. It makes the two profile folders, p10 and p10000, which saves() fills,
// and the floor's working folder.
void Bench::prepare()
{
    if (m_kept ? !m_kept->mkpath(QStringLiteral(".")) : !m_work.isValid())
        fail(QStringLiteral("no folder to work in"));
    for (const QString& name : { QStringLiteral("p10"), QStringLiteral("p10000") }) {
        if (!profileFolder(name).mkpath(QStringLiteral(".")))
            fail(QStringLiteral("cannot make %1").arg(profileFolder(name).path()));
    }
    if (!folder(QStringLiteral("floor")).mkpath(QStringLiteral(".")))
        fail(QStringLiteral("cannot make the floor's folder"));
}

// Always runs before startUp() and lobby(), because its first save creates the profile those parts
// load.
void Bench::saves(QList<Figure>& figures)
{
    say(QStringLiteral("saves: %1 of each profile").arg(m_options.runs));
    // This matches XDG_CONFIG_HOME in environment(), so the save timing uses the same settings
    // file that the started games read.
    const QString settings = workPath(QStringLiteral("config/Kvx/Kvx.conf"));
    QString error;
    for (const auto& [name, cards] :
        { std::pair { QStringLiteral("p10"), 10 }, std::pair { QStringLiteral("p10000"), 10000 } }) {
        // The first save makes the profile the start-up runs load.
        const std::optional<QList<double>> samples
            = timeSaves(profileFolder(name), m_options.gameDir, settings, cards, m_options.runs + 1, error);
        // The first of the runs + 1 samples is dropped by mid(1): with the default of 9 runs, 10
        // saves give 9 samples.
        if (!samples)
            fail(error);
        Figure figure { QStringLiteral("one save, %1 cards (player file + archive)")
                            .arg(cards == 10 ? QStringLiteral("10") : QStringLiteral("10,000")),
            samples->mid(1), QStringLiteral("ms") };
        figures.append(figure);
    }
}

// Times four programs: the plain floor, the floor with both libraries, and the game with each
// profile. The game figures are judged against the plain floor's median time to show its window.
void Bench::startUp(QList<Figure>& figures)
{
    say(QStringLiteral("start-up: %1 runs each of both floors and both profiles, after one warm-up")
            .arg(m_options.runs));
    QList<double> floorShown, linkedShown, shown10, shown10k, click10, click10k;
    // The floor gets 20 s to show its window. With counted false, the run still happens but its
    // time is thrown away.
    const auto floorRun = [this](bool linked, QList<double>& samples, bool counted) {
        const std::unique_ptr<Measured> floor = startFloor(linked);
        const std::optional<double> ms = floor->waitForMark(QStringLiteral("start-screen"), 20000);
        if (!ms)
            fail(QStringLiteral("the floor showed no window: %1").arg(floor->otherOutput()));
        if (counted)
            samples.append(*ms);
    };
    const auto gameRun = [this](const QString& profile, QList<double>& shown, QList<double>& click, bool counted) {
        const std::unique_ptr<Measured> game = startGame(profile, environment());
        // The game gets 30 s to reach "click-to-continue". Its start-screen mark comes earlier and
        // is only read afterwards, and both marks must be present.
        const std::optional<double> clickMs = game->waitForMark(QStringLiteral("click-to-continue"), 30000);
        const std::optional<double> shownMs = game->markMs(QStringLiteral("start-screen"));
        if (!clickMs || !shownMs)
            fail(QStringLiteral("the game did not reach \"CLICK TO CONTINUE\" with %1: %2")
                     .arg(profile, game->otherOutput()));
        if (counted) {
            shown.append(*shownMs);
            click.append(*clickMs);
        }
    };
    const QList<std::function<void(bool)>> programs {
        [&](bool counted) { floorRun(false, floorShown, counted); },
        [&](bool counted) { floorRun(true, linkedShown, counted); },
        [&](bool counted) { gameRun(QStringLiteral("p10"), shown10, click10, counted); },
        [&](bool counted) { gameRun(QStringLiteral("p10000"), shown10k, click10k, counted); },
    };
    // run goes from 0 to runs inclusive, and run 0 is the uncounted warm-up. That leaves exactly
    // runs samples per program.
    for (int run = 0; run <= m_options.runs; ++run) {
        // Each takes its turn first: a start right after another program ended is slower.
        for (qsizetype i = 0; i < programs.size(); ++i) {
            pause(200);
            // (run + i) % 4 rotates the starting program: run 0 goes 0,1,2,3, run 1 goes 1,2,3,0,
            // run 2 goes 2,3,0,1.
            programs[(run + i) % programs.size()](run > 0);
        }
    }
    // The plain floor's median time to show its window is the floor for all five figures below.
    const std::optional<double> floor = medianOf(floorShown);
    // When there is no ratio, met stays empty, so the figure is left out of main()'s tally. With a
    // bound of 1.2 and a floor of 200 ms, a median of 240 passes and 241 misses.
    const auto ratioWithin = [](const Figure& f, double most) {
        const std::optional<double> ratio = f.ratio();
        return ratio ? std::optional<bool>(*ratio <= most) : std::nullopt;
    };
    // No target: how much of the game's start the two libraries account for.
    figures.append(Figure {
        QStringLiteral("window shown, floor + Qt Network + Qt Multimedia"), linkedShown, QStringLiteral("ms"), floor });
    // Showing the start screen may take up to 1.2x the floor; reaching "CLICK TO CONTINUE" may
    // take up to 1.5x.
    for (auto [name, samples, most, target] :
        { std::tuple { QStringLiteral("start screen shown, 10 cards"), shown10, 1.2, QStringLiteral("<= 1.2x floor") },
            std::tuple {
                QStringLiteral("start screen shown, 10,000 cards"), shown10k, 1.2, QStringLiteral("<= 1.2x floor") },
            std::tuple {
                QStringLiteral("\"CLICK TO CONTINUE\", 10 cards"), click10, 1.5, QStringLiteral("<= 1.5x floor") },
            std::tuple { QStringLiteral("\"CLICK TO CONTINUE\", 10,000 cards"), click10k, 1.5,
                QStringLiteral("<= 1.5x floor") } }) {
        Figure figure { name, samples, QStringLiteral("ms"), floor, target };
        figure.met = ratioWithin(figure, most);
        figures.append(figure);
    }
    // Loading 10,000 cards against 10: run by run, so that a slow moment of the machine counts on both sides.
    QList<double> extra;
    // click10 and click10k are filled on the same counted runs, so they are the same size and each
    // index pairs the same round.
    for (qsizetype i = 0; i < click10.size(); ++i)
        extra.append(click10k[i] - click10[i]);
    Figure load { QStringLiteral("10,000 cards load, more than 10"), extra, QStringLiteral("ms") };
    load.target = QStringLiteral("< 100 ms");
    // There is at least one sample, because main() never lets runs drop below 1.
    load.met = *load.median() < 100;
    figures.append(load);
}

// Each run starts both floors and a hosting game, then joins the game with a computer peer on a
// free loopback port. After the settling time it measures CPU over the idle window, and then the
// resident memory of all three programs.
void Bench::lobby(QList<Figure>& figures)
{
    say(QStringLiteral("lobby with a link up: %1 runs of %2 s settling and %3 s idle, the floor alongside")
            .arg(m_options.lobbyRuns)
            .arg(m_options.settleSeconds)
            .arg(m_options.idleSeconds));
    QList<double> memory, floorMemory, linkedMemory, cpu, floorCpu;
    for (int run = 0; run < m_options.lobbyRuns; ++run) {
        // A port of 0 means no free port was found.
        const quint16 port = freePort();
        if (port == 0)
            fail(QStringLiteral("no free port on loopback"));
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("KELVEX_DEV_HOST"), QString::number(port));
        const std::unique_ptr<Measured> floor = startFloor();
        const std::unique_ptr<Measured> linked = startFloor(true);
        // Only this game gets the environment with KELVEX_DEV_HOST set, so it hosts on the chosen
        // port.
        const std::unique_ptr<Measured> game = startGame(QStringLiteral("p10"), env);
        if (!game->waitForMark(QStringLiteral("hosting"), 30000))
            fail(QStringLiteral("the game did not host: %1").arg(game->otherOutput()));
        // Each run's peer gets a folder of its own, named computer0, computer1 and so on.
        const QDir peerFolder = folder(QStringLiteral("computer%1").arg(run));
        const Measured peer(m_options.gameDir.filePath(QStringLiteral("kelvex-computer")),
            { QStringLiteral("--join"), QStringLiteral("localhost"), QStringLiteral("--port"), QString::number(port),
                QStringLiteral("--folder"), peerFolder.path(), QStringLiteral("--name"), QStringLiteral("Peer") },
            workPath(QStringLiteral(".")), environment());
        if (!game->waitForMark(QStringLiteral("link-up"), 30000))
            fail(QStringLiteral("no link came up: %1").arg(game->otherOutput()));
        if (!floor->waitForMark(QStringLiteral("start-screen"), 30000))
            fail(QStringLiteral("the floor showed no window"));
        // Greetings, the peer's chat and its move to the wager screen pass first.
        pause(m_options.settleSeconds * 1000);
        // CPU readings are taken only after the settling pause, so the greetings and the peer's
        // first moves fall outside the idle window.
        const std::optional<qint64> gameBefore = cpuNs(game->pid());
        const std::optional<qint64> floorBefore = cpuNs(floor->pid());
        const qint64 begin = steadyNs();
        pause(m_options.idleSeconds * 1000);
        const std::optional<qint64> gameAfter = cpuNs(game->pid());
        const std::optional<qint64> floorAfter = cpuNs(floor->pid());
        const double wall = double(steadyNs() - begin);
        const std::optional<double> rss = residentMiB(game->pid());
        const std::optional<double> floorRss = residentMiB(floor->pid());
        const std::optional<double> linkedRss = residentMiB(linked->pid());
        // The game, its peer and the plain floor must still be running. The linked floor may be
        // missing; its sample is then skipped.
        if (!gameBefore || !gameAfter || !rss || !peer.running())
            fail(QStringLiteral("the game or its peer ended during the idle time: %1").arg(game->otherOutput()));
        if (!floorBefore || !floorAfter || !floorRss)
            fail(QStringLiteral("the floor ended during the idle time"));
        // The share of one core, in percent: 30 ms of CPU over a 10 s window gives 100 * 30e6 /
        // 10e9 = 0.3.
        cpu.append(100.0 * double(*gameAfter - *gameBefore) / wall);
        floorCpu.append(100.0 * double(*floorAfter - *floorBefore) / wall);
        memory.append(*rss);
        floorMemory.append(*floorRss);
        if (linkedRss)
            linkedMemory.append(*linkedRss);
    }
    Figure rss { QStringLiteral("resident memory, lobby with a link up"), memory, QStringLiteral("MiB"),
        medianOf(floorMemory), QStringLiteral("<= 1.2x floor") };
    // floorMemory gets one sample every run, so the ratio exists here. Memory is judged against
    // the floor, not as an absolute amount.
    rss.met = *rss.ratio() <= 1.2;
    Figure idle { QStringLiteral("CPU idle in the lobby, link up, %1 s").arg(m_options.idleSeconds), cpu,
        QStringLiteral("%"), medianOf(floorCpu), QStringLiteral("<= 0.3 % of a core") };
    // CPU is judged as an absolute share of a core. The floor's CPU is shown beside it but takes
    // no part in the pass.
    idle.met = *idle.median() <= 0.3;
    figures.append(rss);
    // No target: it tells how much of the game's memory those two libraries account for.
    figures.append(Figure { QStringLiteral("resident memory, floor + Qt Network + Qt Multimedia"), linkedMemory,
        QStringLiteral("MiB"), medianOf(floorMemory) });
    figures.append(idle);
}

// Builds the stream once and passes it through receiveThroughput() on each run. It takes its run
// count from --lobby-runs.
void Bench::receive(QList<Figure>& figures)
{
    say(QStringLiteral("receive path: %1 runs of %2 MiB").arg(m_options.lobbyRuns).arg(m_options.streamBytes >> 20));
    const QByteArray stream = validStream(m_options.streamBytes);
    QList<double> wall, cpu;
    for (int run = 0; run < m_options.lobbyRuns; ++run) {
        const std::optional<Throughput> rate = receiveThroughput(stream, 64 * 1024);
        // A run with no result means messages were lost, and the bench stops.
        if (!rate)
            fail(QStringLiteral("the receive path lost messages"));
        wall.append(rate->wallMBps);
        cpu.append(rate->cpuMBps);
    }
    const QString size = QString::number(m_options.streamBytes >> 20);
    // Judged on CPU time: on a shared machine the elapsed time also counts what other programs took.
    Figure perCpu { QStringLiteral("receive path, %1 MiB valid messages, per CPU second").arg(size), cpu,
        QStringLiteral("MB/s") };
    perCpu.target = QStringLiteral(">= 100 MB/s");
    // Judged on the CPU rate. The elapsed rate is recorded without a target.
    perCpu.met = *perCpu.median() >= 100;
    figures.append(perCpu);
    figures.append(Figure {
        QStringLiteral("receive path, %1 MiB valid messages, elapsed").arg(size), wall, QStringLiteral("MB/s") });
}

QList<Figure> Bench::run()
{
    // The order is fixed whatever --only names: saves, start-up, lobby, receive, computer, link,
    // fair, best.
    prepare();
    QList<Figure> figures;
    // An empty --only means every part except "best", which is checked for directly below.
    const auto wanted
        = [this](const QString& part) { return m_options.only.isEmpty() || m_options.only.contains(part); };
    // The saves make the profiles that start-up and the lobby load.
    if (wanted(QStringLiteral("save")) || wanted(QStringLiteral("start")) || wanted(QStringLiteral("lobby")))
        saves(figures);
    if (wanted(QStringLiteral("start")))
        startUp(figures);
    if (wanted(QStringLiteral("lobby")))
        lobby(figures);
    if (wanted(QStringLiteral("receive")))
        receive(figures);
    if (wanted(QStringLiteral("computer"))) {
        say(QStringLiteral("computer: decisions, and every level against both plain players, %1 sets each, seed %2")
                .arg(m_options.computer.sets)
                .arg(m_options.computer.seed));
        // The computer, link and fair parts run in this process and return their figures whole.
        figures.append(measureComputer(m_options.computer));
    }
    if (wanted(QStringLiteral("link"))) {
        say(QStringLiteral("link: %1 moves over loopback, %2 after %3 chat lines each, CPU of %4 chat lines")
                .arg(m_options.link.moves)
                .arg(m_options.link.bursts)
                .arg(m_options.link.burst)
                .arg(m_options.link.chatLines));
        figures.append(measureLink(m_options.link));
    }
    if (wanted(QStringLiteral("fair"))) {
        say(QStringLiteral("fair: %1 matches of %2 deals through the proof's exchange, %3 sets with and without it")
                .arg(m_options.fair.matches)
                .arg(m_options.fair.dealsPerMatch)
                .arg(m_options.fair.sets));
        figures.append(measureFair(m_options.fair));
    }
    // Only when asked for by name: it takes some 30 minutes.
    if (m_options.only.contains(QStringLiteral("best"))) {
        say(QStringLiteral("best: the best share any player can reach against the plain players, worked out"));
        figures.append(measureBestShares());
    }
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    // A QCoreApplication is enough: the bench itself shows no window and only starts the programs
    // it measures.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures the game in DIR (the release build's game folder) "
                                                    "against the floor program, and prints one table."));
    parser.addHelpOption();
    const QCommandLineOption game(QStringLiteral("game"), QStringLiteral("The game folder."), QStringLiteral("DIR"));
    const QCommandLineOption floor(
        QStringLiteral("floor"), QStringLiteral("The floor program."), QStringLiteral("PATH"));
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Runs of each start-up and save (default 9)."),
        QStringLiteral("N"), QStringLiteral("9"));
    const QCommandLineOption lobbyRuns(QStringLiteral("lobby-runs"),
        QStringLiteral("Runs of the lobby and of the receive path (default 5)."), QStringLiteral("N"),
        QStringLiteral("5"));
    const QCommandLineOption only(QStringLiteral("only"),
        QStringLiteral("Measure only these parts: save, start, lobby, receive, link, computer, fair, and best, which runs "
                       "only when named (comma-separated)."),
        QStringLiteral("PARTS"));
    const QCommandLineOption work(QStringLiteral("work"),
        QStringLiteral(
            "Work in DIR and keep it (profiles, settings), for a closer look; by default a temporary folder."),
        QStringLiteral("DIR"));
    const QCommandLineOption sets(QStringLiteral("sets"),
        QStringLiteral("Sets of each level against each plain player (default 10000)."), QStringLiteral("N"),
        QStringLiteral("10000"));
    const QCommandLineOption seed(QStringLiteral("seed"),
        QStringLiteral("The seed of those sets, and of the fair part's simulated sets (default 1)."),
        QStringLiteral("S"), QStringLiteral("1"));
    parser.addOptions({ game, floor, runs, lobbyRuns, only, work, sets, seed });
    parser.process(app);
    // --game and --floor have no defaults, and without them the bench ends before doing anything.
    if (!parser.isSet(game) || !parser.isSet(floor))
        fail(QStringLiteral("give --game DIR and --floor PATH (see --help)"));

    Options options;
    options.gameDir = QDir(parser.value(game));
    // Made absolute because the programs are started from the working folder, not the current one.
    options.gameDir.makeAbsolute();
    options.floorProgram = QFileInfo(parser.value(floor)).absoluteFilePath();
    // Text that is not a number reads as 0, so qMax keeps at least one run: "--runs x" gives 1.
    options.runs = qMax(1, parser.value(runs).toInt());
    options.lobbyRuns = qMax(1, parser.value(lobbyRuns).toInt());
    if (parser.isSet(work))
        options.work = QFileInfo(parser.value(work)).absoluteFilePath();
    options.computer.sets = qMax(qint64(1), parser.value(sets).toLongLong());
    // A seed that is not a number reads as 0. The fair part reuses the same seed, so one option
    // drives both parts' simulated sets.
    options.computer.seed = parser.value(seed).toULongLong();
    options.fair.seed = options.computer.seed;
    if (parser.isSet(only))
        options.only = parser.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);

    Bench bench(options);
    // Load is read before and after the run and printed with the result, since the bench shares
    // the machine.
    const QString loadBefore = loadAverage();
    const QList<Figure> figures = bench.run();
    std::fputs(qPrintable(table(figures)), stdout);
    int met = 0;
    int targets = 0;
    // Only figures with met set count as targets, so the floor-plus-libraries figures, the elapsed
    // receive rate and the chat CPU are left out of the tally.
    for (const Figure& figure : figures) {
        if (figure.met) {
            ++targets;
            met += *figure.met ? 1 : 0;
        }
    }
    std::printf("\n%d of %d targets met. Load average (1 min) %s before, %s after.\n", met, targets,
        qPrintable(loadBefore), qPrintable(loadAverage()));
    // Exits 0 even when targets are missed; the count appears only in the last printed line.
    return 0;
}
