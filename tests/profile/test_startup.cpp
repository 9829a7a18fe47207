/*
 * Checks game start-up against a TestPlatform folder. Each test seeds the folder with some mix of
 * the archiver (kvxdata.dat), an archive saved the way the game saves it, a leftover plain file,
 * or a hand-packed or damaged archive. It then starts a Game and waits with QTRY until the splash
 * reports loadComplete or the game has ended, and compares the boxes shown, the loaded lists, the
 * splash label and which files remain on disk. saveProfile uses the same KvxdataProcess and
 * PlayerArchive as the game, while packPlainFile writes the zip directly. extractionRule checks
 * FrmSplash::extractionState on its own as a table of cases.
 */
#include "profile_tests.h"

#include "app/game.h"
#include "crafted_zip.h"
#include "fake_platform.h"
#include "profile/frm_player.h"
#include "profile/frm_splash.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

namespace {

// QVERIFY in a void helper returns only from the helper; the calling test is marked failed but
// keeps running. The QFile closes, and so flushes, when it leaves scope, before the game reads the
// file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Saves a profile into the folder as the game would, stamp included.
void saveProfile(const TestPlatform& platform, const PlayerLists& lists)
{
    // The settings file is the one the game opens later, so whatever the archive records in it at
    // save time is there when the Game starts.
    auto settings = SettingsStore::inFile(platform.settingsPath());
    KvxdataProcess archiver(platform.path("kvxdata.dat"), QDir(platform.dir.path()));
    PlayerArchive archive(QDir(platform.dir.path()), *settings, archiver);
    archive.WritePlayerFile(lists);
    // WritePlayerFile can return before the archiver is done; waiting for isIdle keeps the next
    // step from starting on a half-written archive.
    QTRY_VERIFY(archive.isIdle());
    QVERIFY(QFile::exists(platform.path(PlayerArchive::kArchive)));
}

// Packs a hand-made player.tmp without recording a stamp; the archiver would refuse some of them.
void packPlainFile(const TestPlatform& platform, const QByteArray& bytes)
{
    // A single regular-file entry named player.tmp, so the bytes reach the game's own file parser
    // and its "Player file corrupted!" findings rather than an archiver refusal.
    QVERIFY(writeCraftedZip(platform.path(PlayerArchive::kArchive), { { "player.tmp", AE_IFREG, bytes } }));
}

// Bundles the game with the boxes pointer so tests can unpack both with a structured binding.
struct Started {
    std::unique_ptr<Game> game;
    FakeBoxes* boxes;
};

Started startGame(TestPlatform& platform)
{
    // Read before take(), since the Game is built from what take() returns and the test still
    // needs to see the boxes it shows.
    FakeBoxes* boxes = platform.boxes;
    auto game = std::make_unique<Game>(platform.take());
    game->start();
    return { std::move(game), boxes };
}

} // namespace

void TestStartup::newPlayer()
{
    // No archive in the folder: the game must create a default player and say so in a single
    // Information box.
    TestPlatform platform;
    platform.installArchiver();
    auto [game, boxes] = startGame(platform);
    QTRY_VERIFY(game->splash().loadComplete());

    QCOMPARE(boxes->shown.size(), 1);
    const BoxRequest box = boxes->shown.first().request;
    QCOMPARE(box.text, QStringLiteral("No player file detected. New character will be created."));
    QCOMPARE(box.title, QStringLiteral("Kelvex Zizoza"));
    QCOMPARE(box.icon, BoxIcon::Information);
    QCOMPARE(game->lists(), PlayerLists::defaults());
    QCOMPARE(game->splash().lblClick(), FrmSplash::kClickToContinue);
    QCOMPARE(game->player().stats(),
        QStringLiteral("Stats: 200 credits, 0 wins, 0 losses, 0 disconnects (New Player)"));
    QCOMPARE(game->player().playerName(), QStringLiteral("New Player"));
    // Nothing reaches the disk before the first save.
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kArchive)));
    QVERIFY(!game->hasEnded());
}

void TestStartup::leftOverPlainFileDeleted()
{
    TestPlatform platform;
    platform.installArchiver();
    // A leftover plain file with an extra card line "p1" appended. After start-up the file must be
    // gone and no cards loaded, so the leftover is never read as the profile.
    writeFile(platform.path(PlayerArchive::kPlainFile), player_file::format(PlayerLists::defaults()) + "p1\r\n");
    auto [game, boxes] = startGame(platform);
    QTRY_VERIFY(game->splash().loadComplete());
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
    QVERIFY(game->lists().lstCards.isEmpty());
}

void TestStartup::brokenArchiver_data()
{
    QTest::addColumn<QByteArray>("archiver"); // null: no archiver at all
    QTest::addColumn<bool>("withArchive");
    QTest::addColumn<QString>("message");
    // Absent and present-but-wrong archivers give different first words; whether an archive exists
    // does not change the message.
    QTest::newRow("missing") << QByteArray() << false << "Game files missing";
    QTest::newRow("missing, archive present") << QByteArray() << true << "Game files missing";
    QTest::newRow("another program") << QByteArray("#!/bin/sh\n") << false << "Game files corrupted";
    QTest::newRow("another program, archive present") << QByteArray("#!/bin/sh\n") << true << "Game files corrupted";
    // QByteArray("") is empty but not null, so this row writes a zero-length archiver rather than
    // none at all.
    QTest::newRow("empty") << QByteArray("") << false << "Game files corrupted";
    // The game's programs look for the archiver's identity; they must not carry it themselves. (The
    // sanitized build makes no computer player.)
    QFile computer(QFileInfo(QStringLiteral(KVXDATA_PATH)).dir().filePath(QStringLiteral("kelvex-computer")));
    // The row is added only when the computer player's program was built next to the archiver.
    if (computer.open(QIODevice::ReadOnly))
        QTest::newRow("the computer player's program") << computer.readAll() << false << "Game files corrupted";
}

void TestStartup::brokenArchiver()
{
    QFETCH(QByteArray, archiver);
    QFETCH(bool, withArchive);
    QFETCH(QString, message);
    TestPlatform platform;
    if (withArchive) {
        // The real archiver is installed only to save a genuine archive, then removed, so the
        // archive is present while the archiver is missing or wrong.
        platform.installArchiver();
        saveProfile(platform, PlayerLists::defaults());
        QFile::remove(platform.path("kvxdata.dat"));
    }
    // isNull tells "write no file" apart from "write an empty file".
    if (!archiver.isNull())
        writeFile(platform.path("kvxdata.dat"), archiver);

    auto [game, boxes] = startGame(platform);
    QTRY_VERIFY(game->hasEnded());
    // The words every player knows, then the file.
    const QString state = message == QLatin1String("Game files missing") ? QStringLiteral("is not there")
                                                                          : QStringLiteral("is not the one this game was built with");
    // For the missing rows this reads "Game files missing\nThe profile archiver
    // <folder>/kvxdata.dat is not there. Install the game again."
    QCOMPARE(boxes->texts(),
        QStringList { message
            + QStringLiteral("\nThe profile archiver %1 %2. Install the game again.").arg(platform.path("kvxdata.dat"), state) });
    QCOMPARE(boxes->shown.first().request.title, QStringLiteral("Error!"));
    QCOMPARE(boxes->shown.first().request.icon, BoxIcon::Critical);
    QVERIFY(!game->splash().loadComplete());
    // A broken archiver leaves any existing archive in place and creates none.
    QCOMPARE(QFile::exists(platform.path(PlayerArchive::kArchive)), withArchive);
}

void TestStartup::strippedArchiverTaken()
{
    // Packagers strip every program they ship; the archiver is recognised all the same.
    const QString strip = QStandardPaths::findExecutable(QStringLiteral("strip"));
    // Fails the test outright if no strip executable is on PATH.
    QVERIFY2(!strip.isEmpty(), "strip (binutils) is part of the build's tools");
    TestPlatform platform;
    platform.installArchiver();
    PlayerLists saved = PlayerLists::defaults();
    saved.setDetail(Detail::Name, QStringLiteral("Ann"));
    saveProfile(platform, saved);
    const QString archiver = platform.path("kvxdata.dat");
    // The archive was written by the unstripped archiver; only the copy that will unpack it is
    // stripped.
    QCOMPARE(QProcess::execute(strip, { QStringLiteral("--strip-all"), archiver }), 0);

    auto [game, boxes] = startGame(platform);
    // Waits for either outcome, so a refusal fails at once with the box texts instead of timing
    // out.
    QTRY_VERIFY(game->splash().loadComplete() || game->hasEnded());
    QVERIFY2(!game->hasEnded(), qPrintable(boxes->texts().join('|')));
    QCOMPARE(game->lists(), saved);
}

void TestStartup::savedProfileLoads()
{
    // Run twice because the name decides the stats suffix: only the name "New Player" gets " (New
    // Player)".
    for (const QString& name : { QStringLiteral("Ann"), QStringLiteral("New Player") }) {
        TestPlatform platform;
        platform.installArchiver();
        PlayerLists saved = PlayerLists::defaults();
        // Detail order as the stats line shows it: name, address, credits, wins, losses,
        // disconnects. A disconnect count of 1 is printed in the singular.
        saved.lstPlayerDetails = { name, "192.168.1.9", "35", "4", "2", "1" };
        saved.lstSideDeck[9] = "0";
        // The duplicate "m2" must survive the round trip, so the card list keeps repeats.
        saved.lstCards = { "f3", "m2", "m2" };
        saveProfile(platform, saved);

        auto [game, boxes] = startGame(platform);
        QTRY_VERIFY(game->splash().loadComplete());
        QVERIFY(boxes->shown.isEmpty());
        QCOMPARE(game->lists(), saved);
        const QString stats = QStringLiteral("Stats: 35 credits, 4 wins, 2 losses, 1 disconnect");
        QCOMPARE(game->player().stats(), name == "Ann" ? stats : stats + " (New Player)");
        QCOMPARE(game->player().address(), QStringLiteral("192.168.1.9"));
        // After a load the plain file is removed and only the archive stays on disk.
        QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
        QVERIFY(QFile::exists(platform.path(PlayerArchive::kArchive)));
    }
}

void TestStartup::loadedWhenTheArchiverReports()
{
    TestPlatform platform;
    platform.installArchiver();
    PlayerLists saved = PlayerLists::defaults();
    saved.setDetail(Detail::Name, QStringLiteral("Ann"));
    saveProfile(platform, saved);

    auto [game, boxes] = startGame(platform);
    // Connected after the start screen: runs once it has seen the archiver's report.
    std::optional<bool> loadedAtReport;
    // The lambda records loadComplete at the moment extracted fires. A nullopt left over means the
    // signal never fired, which the comparison with true also catches.
    connect(&game->archive().archiver(), &ProfileArchiver::extracted, this,
        [&loadedAtReport, splash = &game->splash()] { loadedAtReport = splash->loadComplete(); });
    QTRY_VERIFY(game->splash().loadComplete());
    QCOMPARE(loadedAtReport, std::optional<bool>(true));
    QCOMPARE(game->lists(), saved);
    QVERIFY(boxes->shown.isEmpty());
}

void TestStartup::unpackedBeforeTheScreen()
{
    TestPlatform platform;
    platform.installArchiver();
    PlayerLists saved = PlayerLists::defaults();
    saved.setDetail(Detail::Name, QStringLiteral("Ann"));
    saveProfile(platform, saved);

    // As the program does: the unpack begins before the windows are built, and ends before them.
    FakeBoxes* boxes = platform.boxes;
    // Built on the stack with no start(), so loading can be tested before any screen exists.
    Game game(platform.take());
    game.beginLoading();
    // beginLoading takes the profile lock and starts unpacking at once.
    QVERIFY(game.profileLock().isLocked());
    QVERIFY(game.archive().isExtracting());
    QTRY_VERIFY(!game.archive().isExtracting());
    // Nothing is taken or told before the start screen is up.
    QVERIFY(!game.splash().loadComplete());
    // Unpacking finished, yet the splash still shows kLoading: the result is held until start().
    QCOMPARE(game.splash().lblClick(), FrmSplash::kLoading);

    game.start();
    QTRY_VERIFY(game.splash().loadComplete());
    QCOMPARE(game.lists(), saved);
    QCOMPARE(game.splash().lblClick(), FrmSplash::kClickToContinue);
    QVERIFY(boxes->shown.isEmpty());
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
}

namespace {
// Passed through the test table as int, because no metatype is declared for this enum.
enum class Damage { ShortFile, DamagedArchive, TruncatedArchive, UndrawableCard };
}

// A profile damaged in the archive or in the file. Only the game's own findings are "corrupted";
// what the archiver refuses is told in its words (see test_fault_reasons).
void TestStartup::brokenProfileRefused_data()
{
    // Holds a Damage cast to int.
    QTest::addColumn<int>("damage");
    // The box text is compared with startsWith, because archiver refusals add their own detail
    // after the shown prefix.
    QTest::addColumn<QString>("text"); // how the one box's text begins
    QTest::addColumn<QString>("title");
    const QString corrupted = QStringLiteral("Player file corrupted!");
    const QString invalid = QStringLiteral("Invalid Player");
    const QString notOpened = QStringLiteral("Your profile could not be opened: ");
    QTest::newRow("fewer than 16 lines") << int(Damage::ShortFile) << corrupted << invalid;
    // Bytes flipped in the password check read like a wrong password.
    const QString passwordOrDamage
        = QStringLiteral("the archive's password is not the game's built-in one (or the archive is damaged)");
    QTest::newRow("damaged archive") << int(Damage::DamagedArchive) << notOpened + passwordOrDamage << "Kelvex Zizoza";
    QTest::newRow("truncated archive") << int(Damage::TruncatedArchive) << notOpened + "the profile archiver refused "
                                       << "Kelvex Zizoza";
    QTest::newRow("card the game cannot draw") << int(Damage::UndrawableCard) << corrupted << invalid;
}

void TestStartup::brokenProfileRefused()
{
    QFETCH(int, damage);
    QFETCH(QString, text);
    QFETCH(QString, title);
    TestPlatform platform;
    platform.installArchiver();
    const QByteArray good = player_file::format(PlayerLists::defaults());
    switch (Damage(damage)) {
    case Damage::ShortFile:
        // Cuts the formatted default file just before its first "p5" line, leaving fewer lines
        // than the parser needs.
        packPlainFile(platform, good.left(good.indexOf("p5")));
        break;
    case Damage::DamagedArchive: {
        saveProfile(platform, PlayerLists::defaults());
        QFile file(platform.path(PlayerArchive::kArchive));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Inverts the bytes from one third to one half of the file; for a 600-byte archive that is
        // bytes 200 to 299.
        for (qsizetype i = bytes.size() / 3; i < bytes.size() / 2; ++i)
            bytes[i] = char(~bytes[i]);
        // Writes the same number of bytes back from the start, so the file keeps its size and only
        // the middle changes.
        file.seek(0);
        file.write(bytes);
        break;
    }
    case Damage::TruncatedArchive: {
        saveProfile(platform, PlayerLists::defaults());
        QFile file(platform.path(PlayerArchive::kArchive));
        // Keeps the first half of the archive, so the zip's end records are lost.
        QVERIFY(file.resize(file.size() / 2));
        break;
    }
    case Damage::UndrawableCard:
        // Adds a card line "P3" to an otherwise valid default file.
        packPlainFile(platform, good + "P3\r\n");
        break;
    }

    auto [game, boxes] = startGame(platform);
    QTRY_VERIFY(game->hasEnded());
    QCOMPARE(boxes->shown.size(), 1);
    // The full text goes into the failure message when the prefix does not match.
    QVERIFY2(boxes->texts().first().startsWith(text), qPrintable(boxes->texts().first()));
    QCOMPARE(boxes->shown.first().request.title, title);
    QCOMPARE(boxes->shown.first().request.icon, BoxIcon::Critical);
    QVERIFY(!game->splash().loadComplete());
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
    // The archive itself is left for the player to recover.
    QVERIFY(QFile::exists(platform.path(PlayerArchive::kArchive)));
}

void TestStartup::extractionRule_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("running");
    QTest::addColumn<ProfileArchiver::Result>("result");
    QTest::addColumn<FrmSplash::Extraction>("state");
    using E = FrmSplash::Extraction;
    using R = ProfileArchiver::Result;
    // Derived from the rows: Waiting while the archiver runs, Ready only when the file exists and
    // the run ended Done, Refused for a Refused result with or without the file, and Fault for
    // every other result or for Done with no file.
    QTest::newRow("not yet there") << false << true << R::Done << E::Waiting;
    // The archiver checks the file after putting it in place; it is taken only after that.
    QTest::newRow("there, archiver still running") << true << true << R::Done << E::Waiting;
    QTest::newRow("there, archiver done") << true << false << R::Done << E::Ready;
    QTest::newRow("archiver refused the archive") << false << false << R::Refused << E::Refused;
    QTest::newRow("there, archiver refused it") << true << false << R::Refused << E::Refused;
    QTest::newRow("archiver done, no file") << false << false << R::Done << E::Fault;
    // The machine's faults never blame the profile.
    QTest::newRow("disk full") << false << false << R::NoSpace << E::Fault;
    QTest::newRow("folder read-only") << false << false << R::NotWritable << E::Fault;
    QTest::newRow("archive unreadable") << false << false << R::NotReadable << E::Fault;
    QTest::newRow("archiver not started") << false << false << R::NotStarted << E::Fault;
    QTest::newRow("archiver timed out") << false << false << R::TimedOut << E::Fault;
    // A crash is a Fault even though the file exists.
    QTest::newRow("archiver crashed") << true << false << R::Failed << E::Fault;
    QTest::newRow("wrong password") << false << false << R::WrongPassword << E::Fault;
    QTest::newRow("disk error reading") << false << false << R::ReadError << E::Fault;
}

void TestStartup::extractionRule()
{
    QFETCH(bool, exists);
    QFETCH(bool, running);
    QFETCH(ProfileArchiver::Result, result);
    QFETCH(FrmSplash::Extraction, state);
    // extractionState is called directly with the three inputs; no game or archiver is involved.
    QCOMPARE(FrmSplash::extractionState(exists, running, result), state);
}

void TestStartup::savesAreSerialised()
{
    TestPlatform platform;
    platform.installArchiver();
    auto settings = SettingsStore::inFile(platform.settingsPath());
    KvxdataProcess archiver(platform.path("kvxdata.dat"), QDir(platform.dir.path()));
    PlayerArchive archive(QDir(platform.dir.path()), *settings, archiver);
    PlayerLists lists = PlayerLists::defaults();
    // Five saves are queued back to back without waiting; only the last, credits 5, may end up in
    // the archive.
    for (int credits = 1; credits <= 5; ++credits) {
        lists.setNumber(Detail::Credits, credits);
        archive.WritePlayerFile(lists);
    }
    QTRY_VERIFY(archive.isIdle());
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));

    auto [game, boxes] = startGame(platform);
    QTRY_VERIFY(game->splash().loadComplete());
    QCOMPARE(game->lists().detail(Detail::Credits), QStringLiteral("5"));
}

void TestStartup::clickOnlyAfterLoading()
{
    TestPlatform platform;
    platform.installArchiver();
    saveProfile(platform, PlayerLists::defaults());
    auto [game, boxes] = startGame(platform);
    // A click while loading is ignored: the splash stays and the player screen does not open.
    game->splash().Continue();
    QVERIFY(game->isShowing(Screen::Splash));
    QVERIFY(!game->isShowing(Screen::Player));
    QTRY_VERIFY(game->splash().loadComplete());
    // Once loading is complete the same call moves from the splash to the player screen.
    game->splash().Continue();
    QVERIFY(!game->isShowing(Screen::Splash));
    QVERIFY(game->isShowing(Screen::Player));
}
