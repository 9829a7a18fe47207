// Saves cut off at random moments, hundreds of times over, in one folder: the
// archiver killed partway, the program killed partway, player.tmp left half
// written. Every start-up loads the profile from before the cut save or the one
// from after it, byte for byte, and never calls an interrupted save broken.
// KELVEX_SEED replays a failing run.

#include "app/game.h"
#include "fake_platform.h"
#include "profile/frm_splash.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <csignal>
#include <functional>
#include <thread>

namespace {

constexpr int kRounds = 200;
constexpr int kTimedSaves = 5;

enum class Kill {
    WhilePlainFileWritten, // the program dies inside the write of player.tmp
    ArchiverAndProgram, // both die at one moment while the archiver runs
    ArchiverOnly, // the archiver dies, the program hears of it
};

struct Run {
    std::unique_ptr<Game> game;
    FakeBoxes* boxes = nullptr;
};

Run startIn(const QString& folder, const QString& settingsPath)
{
    Platform p;
    auto boxes = std::make_unique<FakeBoxes>();
    Run run;
    run.boxes = boxes.get();
    p.boxes = std::move(boxes);
    p.sounds = std::make_unique<FakeSounds>();
    p.random = std::make_unique<ScriptedRandom>();
    p.settings = SettingsStore::inFile(settingsPath);
    p.timing = Timing(0.05);
    p.folder = QDir(folder);
    p.archiver = std::make_unique<KvxdataProcess>(
        p.folder.filePath(KvxdataProcess::kFileName), p.folder, p.timing);
    run.game = std::make_unique<Game>(std::move(p));
    run.game->start();
    return run;
}

// The archiver this process started, if it still runs.
std::optional<pid_t> runningArchiver()
{
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile children(tasks.next() + QStringLiteral("/children"));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && cmdline.open(QIODevice::ReadOnly)
                && cmdline.readAll().contains(KvxdataProcess::kFileName.toLatin1()))
                return pid.trimmed().toInt();
        }
    }
    return std::nullopt;
}

// Waits as the program would, its events handled, until `done` or for `micros` at the most: the
// archiver gets its password and works, and one that finishes in the meantime is heard of.
void runEventsUntil(const std::function<bool()>& done, qint64 micros)
{
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = micros; left > 0 && !done(); left = micros - clock.nsecsElapsed() / 1000) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(std::min<qint64>(left, 200)));
    }
}

PlayerLists profileNumbered(int n)
{
    PlayerLists lists = PlayerLists::defaults();
    lists.lstPlayerDetails[0] = QStringLiteral("Ann");
    lists.setNumber(Detail::Credits, 1000 + n);
    lists.setNumber(Detail::Wins, n);
    // In the order a load puts them, so that a loaded profile compares byte for byte.
    lists.lstCards = { QStringLiteral("m2") };
    for (int value = 1; value <= 6; ++value) {
        if (value == 4 || value <= n % 7)
            lists.lstCards.append(QStringLiteral("p%1").arg(value));
    }
    return lists;
}

} // namespace

class TestKilledSaves : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyCutLoadsBeforeOrAfter();
};

void TestKilledSaves::everyCutLoadsBeforeOrAfter()
{
    const quint32 seed = qEnvironmentVariableIsSet("KELVEX_SEED") ? qEnvironmentVariableIntValue("KELVEX_SEED")
                                                                   : QRandomGenerator::global()->generate() % 100000;
    qInfo("KELVEX_SEED=%u", seed);
    QRandomGenerator random(seed);

    TestPlatform platform;
    platform.installArchiver();
    const QString folder = platform.dir.path();

    // Whole saves, timed to know how long the archiver runs here: the shortest of five, so
    // that a moment of load while timing does not send most kills after the archiver has finished.
    QByteArray before;
    qint64 archiverMicros = 0;
    {
        Run first = startIn(folder, platform.settingsPath());
        QTRY_VERIFY(first.game->splash().loadComplete());
        first.game->lists() = profileNumbered(0);
        std::array<qint64, kTimedSaves> micros {};
        for (qint64& taken : micros) {
            // The archiver's own life, from its start as the kills below count it: what the
            // program does around it (the plain file, the settings) is no target for a kill.
            first.game->WritePlayerFile();
            QElapsedTimer clock;
            clock.start();
            runEventsUntil([] { return runningArchiver().has_value(); }, 30'000'000);
            runEventsUntil([] { return !runningArchiver(); }, 30'000'000);
            taken = clock.nsecsElapsed() / 1000;
            QVERIFY(QTest::qWaitFor([&first] { return first.game->archive().isIdle(); }, 30000));
        }
        archiverMicros = *std::min_element(micros.begin(), micros.end());
        before = player_file::format(first.game->lists());
    }

    int outcomes[2] = {};
    int aimed = 0; // kills meant for a running archiver
    int landed = 0; // of those, the ones that found it still running
    QByteArray cut; // the profile of the save cut off last
    for (int round = 1; round <= kRounds; ++round) {
        const QByteArray after = player_file::format(profileNumbered(round));
        const auto kill = Kill(random.bounded(3));
        const qint64 delay = random.bounded(archiverMicros + 1);
        const QByteArray where
            = QByteArray("round ") + QByteArray::number(round) + " kill " + QByteArray::number(int(kill));
        {
            Run saving = startIn(folder, platform.settingsPath());
            QTRY_VERIFY(saving.game->splash().loadComplete() || saving.game->hasEnded());
            QVERIFY2(!saving.game->hasEnded(), qPrintable(where + ": " + saving.boxes->texts().join('|').toUtf8()));
            const QByteArray loaded = player_file::format(saving.game->lists());
            QVERIFY2(loaded == before || loaded == cut, (where + "\nloaded " + loaded.toPercentEncoding() + "\nbefore " + before.toPercentEncoding() + "\ncut " + cut.toPercentEncoding()).constData());
            QVERIFY2(saving.boxes->shown.isEmpty(), qPrintable(where + ": " + saving.boxes->texts().join('|').toUtf8()));
            // Only a save that reached the archive counts as the one before the next.
            before = loaded;
            cut = after;

            const std::optional<PlayerLists> next = player_file::read(after);
            QVERIFY(next);
            saving.game->lists() = *next;
            switch (kill) {
            case Kill::WhilePlainFileWritten: {
                // The write goes to a temporary file beside player.tmp: that is what a kill leaves.
                QFile partial(platform.path(PlayerArchive::kPlainFile + QStringLiteral(".k") + QString::number(round)));
                QVERIFY(partial.open(QIODevice::WriteOnly));
                partial.write(after.left(random.bounded(after.size())));
                continue; // the program is gone before it saves
            }
            case Kill::ArchiverAndProgram:
            case Kill::ArchiverOnly:
                saving.game->WritePlayerFile();
                runEventsUntil([] { return false; }, delay);
                ++aimed;
                if (const auto pid = runningArchiver(); pid && ::kill(*pid, SIGKILL) == 0)
                    ++landed;
                break;
            }
            if (kill == Kill::ArchiverOnly) {
                QTRY_VERIFY(saving.game->archive().isIdle());
                ++outcomes[saving.boxes->shown.isEmpty() ? 1 : 0];
            }
            // Leaving the block abandons the game where it stands, unheard.
        }
    }
    qInfo("archiver %lld us; %d of %d kills cut a running archiver; %d saves reported failed, %d reported done by a "
          "living program",
        archiverMicros, landed, aimed, outcomes[0], outcomes[1]);
    // A kill that comes after the save proves nothing: most of them must cut one under way.
    QVERIFY2(landed * 2 > aimed, qPrintable(QStringLiteral("only %1 of %2 kills cut a save").arg(landed).arg(aimed)));

    // The last round's profile, as a last start-up sees it.
    Run last = startIn(folder, platform.settingsPath());
    QTRY_VERIFY(last.game->splash().loadComplete() || last.game->hasEnded());
    QVERIFY2(!last.game->hasEnded(), qPrintable(last.boxes->texts().join('|')));
    const QByteArray loaded = player_file::format(last.game->lists());
    QVERIFY(loaded == before || loaded == cut);
}

QTEST_GUILESS_MAIN(TestKilledSaves)
#include "test_killed_saves.moc"
