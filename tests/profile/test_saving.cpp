// A save cut off at any moment never locks the player out: the next start-up
// loads the profile from before the save or the one from after it.

#include "profile_tests.h"

#include "app/game.h"
#include "fake_platform.h"
#include "match/match.h"
#include "profile/plain_archiver.h"
#include "profile/frm_splash.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"
#include "scripted_archiver.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

namespace {

using Add = ScriptedArchiver::Add;

// How the second save meets its end.
enum class Cut {
    None,
    ArchiverMissing,
    ArchiverFails,
    ArchiverKilled,
    ArchiverKilledAfterReplacing,
    PlainFileCutShort, // the program dies while player.tmp is written
};

struct Running {
    std::unique_ptr<Game> game;
    FakeBoxes* boxes = nullptr;
    ScriptedArchiver* archiver = nullptr;
};

// A fresh run of the program in the platform's folder, with its settings file.
std::unique_ptr<Game> startWith(
    const TestPlatform& platform, std::unique_ptr<ProfileArchiver> archiver, FakeBoxes*& boxes)
{
    auto game = std::make_unique<Game>(platform.nextRun(boxes, std::move(archiver)));
    game->start();
    return game;
}

Running startIn(const TestPlatform& platform, QList<Add> script = {})
{
    auto archiver
        = std::make_unique<ScriptedArchiver>(QDir(platform.dir.path()));
    archiver->script = std::move(script);
    Running running;
    running.archiver = archiver.get();
    running.game = startWith(platform, std::move(archiver), running.boxes);
    return running;
}

PlayerLists profileWithCredits(int credits)
{
    PlayerLists lists = PlayerLists::defaults();
    lists.lstPlayerDetails[0] = QStringLiteral("Ann");
    lists.setNumber(Detail::Credits, credits);
    lists.lstCards = { QStringLiteral("m2"), QStringLiteral("p4") };
    return lists;
}

void writeScript(const QString& path, const QByteArray& body)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n" + body);
    file.close();
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// Moves the saved profile an hour into the past, archive and stamp alike, so that the
// next save's stamp differs from it as it would between two real sessions.
void ageSavedProfile(const TestPlatform& platform)
{
    QTemporaryDir scratch;
    QVERIFY(QFile::copy(platform.path(PlayerArchive::kArchive), scratch.filePath(PlayerArchive::kArchive)));
    const QStringList extract { "e", "-p" + PlayerArchive::kDefaultPassword, PlayerArchive::kArchive };
    QProcess archiver;
    archiver.setWorkingDirectory(scratch.path());
    archiver.start(QStringLiteral(KVXDATA_PATH), extract);
    QVERIFY(archiver.waitForFinished());
    QCOMPARE(archiver.exitCode(), 0);

    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    {
        QFile plain(scratch.filePath(PlayerArchive::kPlainFile));
        QVERIFY(plain.open(QIODevice::ReadWrite));
        QVERIFY(plain.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
    }
    archiver.start(QStringLiteral(KVXDATA_PATH),
        { "a", "-p" + PlayerArchive::kDefaultPassword, "-df", PlayerArchive::kArchive, PlayerArchive::kPlainFile });
    QVERIFY(archiver.waitForFinished());
    QCOMPARE(archiver.exitCode(), 0);
    QVERIFY(QFile::remove(platform.path(PlayerArchive::kArchive)));
    QVERIFY(QFile::copy(scratch.filePath(PlayerArchive::kArchive), platform.path(PlayerArchive::kArchive)));

    QSettings raw(platform.settingsPath(), QSettings::IniFormat);
    int stamps = 0;
    for (const QString& key : raw.allKeys()) {
        if (key.endsWith(QStringLiteral("/Save"))) {
            raw.setValue(key, PlayerArchive::stampText(anHourAgo));
            ++stamps;
        }
    }
    QCOMPARE(stamps, 1);
}

void arrangeCut(const TestPlatform& platform, Cut cut)
{
    const QString archiver = platform.path(QStringLiteral("kvxdata.dat"));
    switch (cut) {
    case Cut::None:
    case Cut::PlainFileCutShort:
        return;
    case Cut::ArchiverMissing:
        QVERIFY(QFile::remove(archiver));
        return;
    case Cut::ArchiverFails:
        QVERIFY(QFile::remove(archiver));
        writeScript(archiver, "echo 'kvxdata: disk full' >&2\nexit 1\n");
        return;
    case Cut::ArchiverKilled:
        QVERIFY(QFile::remove(archiver));
        writeScript(archiver, "kill -9 $$\n");
        return;
    case Cut::ArchiverKilledAfterReplacing:
        QVERIFY(QFile::remove(archiver));
        writeScript(
            archiver, "ln player.tmp kept.tmp\n'" KVXDATA_PATH "' \"$@\"\nmv kept.tmp player.tmp\nkill -9 $$\n");
        return;
    }
}

// player.tmp as a program killed halfway through writing it would leave it, had it
// written in place: cut short, its time unchanged.
void cutPlainFileShort(const TestPlatform& platform)
{
    QFile plain(platform.path(PlayerArchive::kPlainFile));
    QVERIFY(plain.exists());
    const QDateTime modified = plain.fileTime(QFileDevice::FileModificationTime);
    QVERIFY(plain.resize(plain.size() / 2));
    QVERIFY(plain.open(QIODevice::ReadWrite));
    QVERIFY(plain.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

void TestSaving::interruptedSave_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<QList<Add>>("script"); // the run that saves
    QTest::addColumn<QList<Add>>("nextScript"); // the run after it
    QTest::addColumn<bool>("failureShown");
    QTest::addColumn<bool>("archivedNewer"); // when the failure was shown
    QTest::addColumn<bool>("newerLoaded");
    QTest::addColumn<bool>("newerKept"); // by the run after the next one

    const QList<Add> real;
    QTest::newRow("save completes") << Cut::None << real << real << false << true << true << true;
    QTest::newRow("program killed while player.tmp is written")
        << Cut::PlainFileCutShort << QList<Add> { Add::NeverEnds } << real << false << false << false << false;
    QTest::newRow("program killed before the archiver ran")
        << Cut::None << QList<Add> { Add::NeverEnds } << real << false << false << true << true;
    // A failed save leaves the archive as it was and player.tmp for the next start, which takes it.
    QTest::newRow("archiver missing") << Cut::ArchiverMissing << real << real << true << false << true << true;
    QTest::newRow("archiver fails") << Cut::ArchiverFails << real << real << true << false << true << true;
    QTest::newRow("archiver killed") << Cut::ArchiverKilled << real << real << true << false << true << true;
    // Only the archiver's success confirms a save; one stopped late has replaced the archive all the same.
    QTest::newRow("archiver killed after replacing the archive")
        << Cut::ArchiverKilledAfterReplacing << real << real << true << true << true << true;
    QTest::newRow("archiver fails after replacing the archive")
        << Cut::None << QList<Add> { Add::ReplacesThenFails } << real << true << true << true << true;
    QTest::newRow("program killed after the archive was replaced")
        << Cut::None << QList<Add> { Add::ReplacesThenNeverEnds } << real << false << true << true << true;
    QTest::newRow("program killed after the archiver finished")
        << Cut::None << QList<Add> { Add::EndsUnheard } << real << false << true << true << true;
    QTest::newRow("killed after replacing, then killed again saving it anew")
        << Cut::None << QList<Add> { Add::ReplacesThenNeverEnds } << QList<Add> { Add::NeverEnds } << false << true
        << true << true;
    QTest::newRow("killed after replacing, then the archiver fails saving it anew")
        << Cut::None << QList<Add> { Add::ReplacesThenNeverEnds } << QList<Add> { Add::Fails } << false << true << true
        << true;
    // The recovered save's player.tmp is its only copy: a failed save of it again keeps it.
    QTest::newRow("killed before the archiver, then the archiver fails saving it anew")
        << Cut::None << QList<Add> { Add::NeverEnds } << QList<Add> { Add::Fails } << false << false << true << true;
}

void TestSaving::interruptedSave()
{
    QFETCH(Cut, cut);
    QFETCH(QList<Add>, script);
    QFETCH(QList<Add>, nextScript);
    QFETCH(bool, failureShown);
    QFETCH(bool, archivedNewer);
    QFETCH(bool, newerLoaded);
    QFETCH(bool, newerKept);

    TestPlatform platform;
    platform.installArchiver();
    const PlayerLists before = profileWithCredits(111);
    const PlayerLists after = profileWithCredits(222);

    // An earlier session saved `before`.
    {
        Running first = startIn(platform);
        QTRY_VERIFY(first.game->splash().loadComplete());
        first.game->lists() = before;
        first.game->WritePlayerFile();
        QTRY_VERIFY(first.game->archive().isIdle());
    }
    ageSavedProfile(platform);

    // This session loads it and saves `after`, and the save is cut off.
    {
        Running saving = startIn(platform, script);
        QTRY_VERIFY(saving.game->splash().loadComplete());
        QCOMPARE(saving.game->lists(), before);
        arrangeCut(platform, cut);
        saving.game->lists() = after;
        saving.game->WritePlayerFile();
        QCOMPARE(saving.archiver->adds, 1);
        if (script.isEmpty() || script.first() == Add::ReplacesThenFails || script.first() == Add::Fails)
            QTRY_VERIFY(saving.game->archive().isIdle());
        QTest::qWait(1);

        if (failureShown) {
            QCOMPARE(saving.boxes->shown.size(), 1);
            const BoxRequest box = saving.boxes->shown.first().request;
            QVERIFY2(box.text.startsWith(QStringLiteral("Your profile could not be saved: ")), qPrintable(box.text));
            QVERIFY(box.text.size() > 40);
            // The archive is whole; player.tmp is kept for the next start.
            QCOMPARE(readSavedProfile(platform.dir.path()), std::optional<PlayerLists>(archivedNewer ? after : before));
            QVERIFY(QFile::exists(platform.path(PlayerArchive::kPlainFile)));
        } else {
            QVERIFY2(saving.boxes->shown.isEmpty(), qPrintable(saving.boxes->texts().join('|')));
        }
    }
    if (cut == Cut::PlainFileCutShort)
        cutPlainFileShort(platform);
    platform.installArchiver();
    // A save started by the next run gets a stamp of its own.
    if (!nextScript.isEmpty())
        QTest::qWait(1100);

    // The next start-up loads one of the two, and so does the one after it.
    const PlayerLists expected = newerLoaded ? after : before;
    {
        Running next = startIn(platform, nextScript);
        QTRY_VERIFY(next.game->splash().loadComplete() || next.game->hasEnded());
        QVERIFY2(!next.game->hasEnded(), qPrintable(next.boxes->texts().join('|')));
        QCOMPARE(next.game->lists(), expected);
        if (nextScript.isEmpty() || nextScript.first() == Add::Fails)
            QTRY_VERIFY(next.game->archive().isIdle());
        QTest::qWait(1);
        QCOMPARE(next.boxes->texts().size(), nextScript.contains(Add::Fails) ? 1 : 0);
    }
    platform.installArchiver();
    Running last = startIn(platform);
    QTRY_VERIFY(last.game->splash().loadComplete() || last.game->hasEnded());
    QVERIFY2(!last.game->hasEnded(), qPrintable(last.boxes->texts().join('|')));
    QCOMPARE(last.game->lists(), newerKept ? after : before);
    QTRY_VERIFY(last.game->archive().isIdle());
}

void TestSaving::failedSaveWhileEnding_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("waitsForTheBox");
    // The player closes the window: the program waits for them to read the failure.
    QTest::newRow("closed by the player") << "close" << true;
    // A stop signal: nobody may be there to read it, so it ends once the save has ended.
    QTest::newRow("stopped during the save") << "stop" << false;
    QTest::newRow("stopped with the box up") << "stop with the box up" << false;
}

void TestSaving::failedSaveWhileEnding()
{
    QFETCH(QString, ending);
    QFETCH(bool, waitsForTheBox);
    TestPlatform platform;
    platform.installArchiver();
    Running running = startIn(platform, { Add::Fails });
    QTRY_VERIFY(running.game->splash().loadComplete());
    running.boxes->closeAutomatically = false;
    running.boxes->shown.clear();
    running.game->WritePlayerFile();
    if (ending == QStringLiteral("close"))
        running.game->endProgram();
    else if (ending == QStringLiteral("stop"))
        running.game->closeRequested();
    QTRY_COMPARE(running.boxes->open.size(), std::size_t(1));
    QCOMPARE(running.boxes->shown.first().request.text,
        QStringLiteral("Your profile could not be saved: the disk holding %1 is full.").arg(platform.dir.path()));
    if (ending == QStringLiteral("stop with the box up"))
        running.game->closeRequested();
    QTRY_VERIFY(running.game->hasEnded() || running.game->archive().isIdle());
    QTest::qWait(1);
    QCOMPARE(running.game->hasEnded(), !waitsForTheBox);
    if (waitsForTheBox) {
        running.boxes->closeOldest(BoxAnswer::Ok);
        QVERIFY(running.game->hasEnded());
    }
}

namespace {

// How the save that carries a match's result fails.
enum class ResultSave {
    ArchiverFails, // player.tmp stays
    ArchiverDeletesAndSaysYes, // nothing of it is left
    SettingsUnwritable, // a "/quit" with the settings read-only
};

QStringList record(const PlayerLists& lists)
{
    QStringList numbers;
    for (const Detail detail : { Detail::Credits, Detail::Wins, Detail::Losses, Detail::Disconnects })
        numbers.append(lists.detail(detail));
    return numbers;
}

} // namespace

void TestSaving::failedResultSave_data()
{
    QTest::addColumn<ResultSave>("how");
    QTest::addColumn<bool>("won");
    QTest::addColumn<QStringList>("toldThen"); // by the run whose save failed
    QTest::addColumn<QStringList>("expected"); // credits, wins, losses, disconnects at the next start
    QTest::addColumn<QStringList>("toldNext");

    const QStringList nothing;
    const QStringList interrupted { QStringLiteral(
        "Your last match was interrupted. Your stake of 40 credits was lost and a disconnect was recorded.") };
    // A save cut off after player.tmp was written: the next start takes the result from it.
    QTest::newRow("win, archiver fails") << ResultSave::ArchiverFails << true
                                         << QStringList { "Your profile could not be saved: the disk holding FOLDER is full." }
                                         << QStringList { "240", "1", "0", "0" } << nothing;
    // Nothing of the result is on disk: the match counts as interrupted.
    QTest::newRow("win, archiver deletes player.tmp and says yes")
        << ResultSave::ArchiverDeletesAndSaysYes << true
        << QStringList { "Your profile could not be saved: the profile archiver kvxdata.dat reported success but did "
                         "not write player.kvx." }
        << QStringList { "160", "0", "0", "1" } << interrupted;
    // A "/quit" is a loss on record, whether the settings can be written or not.
    QTest::newRow("quit, settings unwritable")
        << ResultSave::SettingsUnwritable << false << nothing << QStringList { "160", "0", "1", "0" } << nothing;
}

void TestSaving::failedResultSave()
{
    // The mark of a wagered match goes only with a confirmed save of its result: a result whose save
    // failed is counted at the next start, from player.tmp when that survived, else as interrupted.
    QFETCH(ResultSave, how);
    QFETCH(bool, won);
    QFETCH(QStringList, toldThen);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, toldNext);

    TestPlatform platform;
    platform.installArchiver();
    {
        Running first = startIn(platform);
        QTRY_VERIFY(first.game->splash().loadComplete());
        first.game->lists() = profileWithCredits(200);
        first.game->WritePlayerFile();
        QTRY_VERIFY(first.game->archive().isIdle());
    }
    {
        Running playing = startIn(
            platform, how == ResultSave::ArchiverFails ? QList<Add> { Add::Real, Add::Fails } : QList<Add> {});
        QTRY_VERIFY(playing.game->splash().loadComplete());
        Game& game = *playing.game;
        // The wager: the match is remembered, the stake taken and saved.
        game.currentOrNewMatch().setStake(40);
        game.archive().rememberWageredMatch(40);
        game.lists().add(Detail::Credits, -40);
        game.WritePlayerFile();
        QTRY_VERIFY(game.archive().isIdle());
        QVERIFY2(playing.boxes->shown.isEmpty(), qPrintable(playing.boxes->texts().join('|')));

        if (how == ResultSave::ArchiverDeletesAndSaysYes) {
            QVERIFY(QFile::remove(platform.path(QStringLiteral("kvxdata.dat"))));
            writeScript(platform.path(QStringLiteral("kvxdata.dat")), "rm -f player.tmp\nexit 0\n");
        } else if (how == ResultSave::SettingsUnwritable) {
            QVERIFY(blockSettings(platform.settingsPath()));
        }
        game.SaveDetails(won);
        QTRY_VERIFY(game.archive().isIdle());
        QTest::qWait(1);
        QCOMPARE(playing.boxes->texts(), QStringList(toldThen).replaceInStrings(QStringLiteral("FOLDER"), platform.dir.path()));
    }
    if (how == ResultSave::SettingsUnwritable)
        QVERIFY(unblockSettings(platform.settingsPath()));
    platform.installArchiver();

    // Counted once: the start after the next one has nothing to tell.
    for (const QStringList& told : { toldNext, QStringList() }) {
        Running next = startIn(platform);
        QTRY_VERIFY(next.game->splash().loadComplete() || next.game->hasEnded());
        QVERIFY2(!next.game->hasEnded(), qPrintable(next.boxes->texts().join('|')));
        QTRY_VERIFY(next.game->archive().isIdle());
        QCOMPARE(next.boxes->texts(), told);
        QCOMPARE(record(next.game->lists()), expected);
    }
    QCOMPARE(record(*readSavedProfile(platform.dir.path())), expected);
}

void TestSaving::oversizedPlainFileRefusedUnread()
{
    TestPlatform platform;
    auto settings = SettingsStore::inFile(platform.settingsPath());
    ScriptedArchiver archiver{QDir(platform.dir.path())};
    PlayerArchive archive(QDir(platform.dir.path()), *settings, archiver);
    const QByteArray profile = player_file::format(PlayerLists::defaults());
    QFile plain(platform.path(PlayerArchive::kPlainFile));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(profile);
    plain.close();
    QVERIFY(archive.ReadPlayerFile());

    // A whole profile, only too big: a collection of millions of cards.
    const qsizetype cards = (PlayerArchive::kLargestPlainFile - profile.size()) / 4 + 1;
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(profile + QByteArray("p1\r\n").repeated(cards));
    plain.close();
    QVERIFY(plain.size() > PlayerArchive::kLargestPlainFile);
    QVERIFY(!archive.ReadPlayerFile());
}

void TestSaving::runsWithoutTheRealArchiver()
{
    // A headless run: no kvxdata.dat in the folder, the profile kept by a stand-in.
    TestPlatform platform;
    const PlayerLists saved = profileWithCredits(333);
    for (int run = 0; run < 2; ++run) {
        FakeBoxes* boxes = nullptr;
        const auto game = startWith(platform, std::make_unique<PlainArchiver>(QDir(platform.dir.path())), boxes);
        QTRY_VERIFY(game->splash().loadComplete());
        if (run == 0) {
            QCOMPARE(boxes->shown.size(), 1); // the new player's notice
            game->lists() = saved;
            game->WritePlayerFile();
            QTRY_VERIFY(game->archive().isIdle());
        } else {
            QVERIFY(boxes->shown.isEmpty());
            QCOMPARE(game->lists(), saved);
        }
    }
    QVERIFY(!QFile::exists(platform.path(QStringLiteral("kvxdata.dat"))));
}
