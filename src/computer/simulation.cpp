/*
 * Plays one side against another through two headless Games in this process, each with its own
 * scratch profile folder, a seeded random source, silent sounds, answering boxes and timers at
 * scale 0. The constructor cross-wires the two message pumps so that one game's send is the
 * other's arrival, and also forwards every frame to `sent`. `start` greets both sides, begins a
 * match on each and starts both seats. From then on the computer seat's signals drive the run:
 * each set is counted, and each match left begins the next, until `count` reaches the set limit
 * and shuts everything down. `SimulationResult` holds the tallies and prints them with a Wilson
 * interval.
 */
#include "computer/simulation.h"

#include "app/game.h"
#include "app/link.h"
#include "computer/headless_platform.h"
#include "computer/table_seat.h"
#include "match/frm_main.h"
#include "match/match.h"
#include "net/message_catalogue.h"
#include "net/message_pump.h"
#include "profile/frm_player.h"
#include "profile/plain_archiver.h"
#include "profile/player_lists.h"

#include <QFileInfo>

#include <cmath>

namespace computer {

double SimulationResult::share() const
{
    // Ties are left out of the denominator: won 30, lost 10, tied 5 gives 30 / 40 = 0.75.
    return decided() == 0 ? 0.0 : double(won) / double(decided());
}

std::pair<double, double> SimulationResult::interval() const
{
    const double n = double(decided());
    // With no decided set, nothing is known, so the interval is the whole range.
    if (n == 0)
        return { 0.0, 1.0 };
    // The two-sided 95 % quantile of the normal distribution.
    constexpr double z = 1.959964;
    const double p = share();
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    // For n = 100 and p = 0.5: the centre stays 0.5, and half is 1.96 × sqrt(0.0025 + 0.000096) /
    // 1.0384 ≈ 0.096, giving about 0.404 to 0.596.
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    return { centre - half, centre + half };
}

QString SimulationResult::header()
{
    // A negative field width left-aligns; the widths match those in `row`, so the columns line up.
    return QStringLiteral("%1 %2 %3 %4 %5  %6  %7")
        .arg(QStringLiteral("against"), -9)
        .arg(QStringLiteral("decided"), 8)
        .arg(QStringLiteral("won"), 7)
        .arg(QStringLiteral("ties"), 6)
        .arg(QStringLiteral("share"), 7)
        .arg(QStringLiteral("95 % interval"), -16)
        .arg(QStringLiteral("matches won"));
}

QString SimulationResult::row(const QString& against) const
{
    const auto [low, high] = interval();
    const auto percent = [](double share) { return QStringLiteral("%1 %").arg(100 * share, 0, 'f', 1); };
    return QStringLiteral("%1 %2 %3 %4 %5  %6  %7 of %8")
        .arg(against, -9)
        .arg(decided(), 8)
        .arg(won, 7)
        .arg(tied, 6)
        .arg(percent(share()), 7)
        .arg(QStringLiteral("%1 to %2").arg(percent(low), percent(high)), -16)
        .arg(matchesWon)
        .arg(matches);
}

Simulation::Simulation(qint64 sets, quint64 seed, Brain computer, Brain opponent, CardProof proof, QObject* parent)
    : QObject(parent)
    , m_sets(sets)
    , m_proof(proof)
{
    // Seeds 2s+1 and 2s+2 keep the two games apart, and never repeat for a neighbouring run seed.
    m_computer = makeGame(QStringLiteral("computer"), seed * 2 + 1);
    m_plain = makeGame(QStringLiteral("plain"), seed * 2 + 2);
    m_plain->link().setRole(Role::Join);
    m_computer->setOpponentName(m_plain->yourName());
    m_plain->setOpponentName(m_computer->yourName());

    // `makeGame` relies on `m_folder` and `m_proof`, which are declared before the games and so
    // are built by now.
    m_computerSeat = std::make_unique<TableSeat>(*m_computer, std::move(computer), 0);
    m_plainSeat = std::make_unique<TableSeat>(*m_plain, std::move(opponent), 0);
    // Only the computer seat's set results are counted, so the figures are from the computer's
    // side.
    connect(m_computerSeat.get(), &TableSeat::setEnded, this, [this](SetResult result) { count(int(result)); });
    connect(m_computerSeat.get(), &TableSeat::matchLeft, this, [this](bool won) {
        countMatch(won);
        beginMatch(*m_computer);
    });
    // The plain seat only needs its own game to start a new match; it counts nothing.
    connect(m_plainSeat.get(), &TableSeat::matchLeft, this, [this] { beginMatch(*m_plain); });

    // The two links joined directly: what one pump sends, the other receives.
    connect(&m_computer->link().pump(), &MessagePump::sendData, &m_plain->link().pump(), &MessagePump::dataArrived);
    connect(&m_plain->link().pump(), &MessagePump::sendData, &m_computer->link().pump(), &MessagePump::dataArrived);
    for (Game* game : { m_computer.get(), m_plain.get() })
        connect(&game->link().pump(), &MessagePump::sendData, this, &Simulation::sent);
}

Simulation::~Simulation() = default;

QString Simulation::scratchTemplate()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    // Falls back to the system temp folder when /dev/shm is not a writable folder.
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + QStringLiteral("/kelvex-simulation-XXXXXX");
}

std::unique_ptr<Game> Simulation::makeGame(const QString& name, quint64 seed)
{
    QDir folder(m_folder.path());
    folder.mkpath(name);
    folder.cd(name);
    Platform platform;
    platform.boxes = std::make_unique<AnsweringBoxes>();
    platform.sounds = std::make_unique<SilentSounds>();
    platform.random = std::make_unique<SeededRandom>(seed);
    platform.settings = SettingsStore::inFile(folder.filePath(QStringLiteral("settings.ini")));
    platform.timing = Timing(0);
    platform.folder = folder;
    // Scratch profiles, thrown away with the run: nothing to protect.
    platform.archiver = std::make_unique<PlainArchiver>(folder);
    platform.provesCards = m_proof == CardProof::Proven;
    auto game = std::make_unique<Game>(std::move(platform));
    game->setYourName(name);
    return game;
}

void Simulation::start()
{
    m_computer->link().pump().start();
    m_plain->link().pump().start();
    // Greeted as over a socket: games that prove their cards say so, and then prove every card.
    for (Game* game : { m_computer.get(), m_plain.get() }) {
        // The same greeting a socket peer would send first.
        game->TCPSend(MessageTag::Name, game->yourName());
        if (game->provesCards())
            game->TCPSend(MessageTag::Fair, proof_text::kVersion.toString());
    }
    // The greetings are through before the first deck is confirmed.
    for (int tick = 0; tick < 64 && !greeted(); ++tick) {
        m_computer->link().pump().tick();
        m_plain->link().pump().tick();
    }
    // Matches begin even if the 64 ticks ran out before `greeted()` held.
    beginMatch(*m_computer);
    beginMatch(*m_plain);
    m_computerSeat->start();
    m_plainSeat->start();
}

bool Simulation::greeted() const
{
    // Each link must have learned whether its peer proves cards.
    return m_computer->link().peerProof() != PeerProof::Unknown && m_plain->link().peerProof() != PeerProof::Unknown;
}

// The road without the wager: both confirm the new player's side deck, and the seeds of both
// draw the starter and the hands. A side that cannot prove yet has the computer draw the starter,
// as a host does.
void Simulation::beginMatch(Game& game)
{
    // Once the run is done, a match left no longer begins a new one.
    if (m_done)
        return;
    Match& match = game.currentOrNewMatch();
    // Only the computer's game draws the starter, and only when the match cannot prove it.
    if (&game == m_computer.get() && !match.proven())
        match.drawStarter();
    match.table().ResetRound();
    match.confirmDeck();
}

// Told after the match's last set was counted, also when that set ended the run.
void Simulation::countMatch(bool won)
{
    ++m_result.matches;
    if (won)
        ++m_result.matchesWon;
}

void Simulation::count(int result)
{
    // Sets ending after the run is done are not counted.
    if (m_done)
        return;
    ++m_result.sets;
    switch (SetResult(result)) {
    case SetResult::Won:
        ++m_result.won;
        break;
    case SetResult::Lost:
        ++m_result.lost;
        break;
    case SetResult::Tied:
        ++m_result.tied;
        break;
    }
    // Ties count toward the limit too: with a limit of 1000, the 1000th set of any result ends the
    // run.
    if (m_result.sets < m_sets)
        return;
    // Set before the seats and pumps stop, so any `beginMatch` or `count` reached afterwards
    // returns at once.
    m_done = true;
    m_computerSeat->stop();
    m_plainSeat->stop();
    m_computer->link().pump().stop();
    m_plain->link().pump().stop();
    Q_EMIT finished();
}

} // namespace computer
