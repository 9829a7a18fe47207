// An intact profile the game cannot open is told by its cause, never as a corrupted one: a restored
// backup, a password setting that does not fit, a link in place of the archive, the archiver's own
// refusal, the disk's input/output error. What the archiver prints is kept within a bound.

#include "app/game.h"
#include "crafted_zip.h"
#include "fake_platform.h"
#include "profile_runs.h"
#include "folder_snapshot.h"
#include "profile/frm_splash.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

namespace {

using Result = ProfileArchiver::Result;

// Starts from the default lists and sets name, credits, wins and losses. It always gives the same
// two cards, so two profiles differ only in the numbers passed. restoredBackup's question quotes
// these numbers back, e.g. Ann with 150 credits, 1 win and 2 losses.
PlayerLists profile(const QString& name, int credits, int wins, int losses)
{
    PlayerLists lists = PlayerLists::defaults();
    lists.setDetail(Detail::Name, name);
    lists.setNumber(Detail::Credits, credits);
    lists.setNumber(Detail::Wins, wins);
    lists.setNumber(Detail::Losses, losses);
    lists.lstCards = { QStringLiteral("m2"), QStringLiteral("p4") };
    return lists;
}

// Packs `lists` into `archive` with the real archiver, as a player.tmp last changed an hour ago.
void packAnHourAgo(const QString& archive, const PlayerLists& lists, const QString& password)
{
    // The archiver works in a scratch folder, so nothing it writes or removes touches the profile
    // folder.
    QTemporaryDir scratch;
    const QString plain = scratch.filePath(PlayerArchive::kPlainFile);
    writeFile(plain, player_file::format(lists));
    {
        QFile file(plain);
        // setFileTime acts only on an open file. The inner block closes it again before the
        // archiver reads it.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QProcess archiver;
    archiver.setWorkingDirectory(scratch.path());
    archiver.start(QStringLiteral(KVXDATA_PATH),
        { "a", "-p" + password, "-df", PlayerArchive::kArchive, PlayerArchive::kPlainFile });
    QVERIFY(archiver.waitForFinished());
    QCOMPARE(archiver.exitCode(), 0);
    // QFile::copy does not overwrite an existing file, so any archive already at the destination
    // is removed first.
    QFile::remove(archive);
    QVERIFY(QFile::copy(scratch.filePath(PlayerArchive::kArchive), archive));
}

// Absolute, because the reasons are compared in full once @SETTINGS@ is replaced with this path.
QString settingsFile(const TestPlatform& platform) { return QFileInfo(platform.settingsPath()).absoluteFilePath(); }

// The "Save" stamp the settings hold, as the player reads it.
QString lastSavedAsShown(const TestPlatform& platform)
{
    // Reads the INI file directly rather than through the game, collecting the value of every key
    // that ends in /Save.
    const QSettings raw(platform.settingsPath(), QSettings::IniFormat);
    QStringList saves;
    for (const QString& key : raw.allKeys()) {
        if (key.endsWith(QStringLiteral("/Save")))
            saves.append(raw.value(key).toString());
    }
    // A count other than one returns a text such as "0 save stamps", so the comparison it feeds
    // fails and shows why.
    if (saves.size() != 1)
        return QStringLiteral("%1 save stamps").arg(saves.size());
    // The stamp is parsed as a clock reading and then marked UTC without shifting it. Converting
    // to local time and cutting the seconds gives the form the question shows.
    QDateTime saved = QDateTime::fromString(saves.first(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    saved.setTimeSpec(Qt::UTC);
    return saved.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// The exact text every startup failure box must show. The reason is given without its closing full
// stop.
QString notOpened(const QString& reason)
{
    return QStringLiteral("Your profile could not be opened: %1. Nothing was changed.").arg(reason);
}

// What the fake box answers to the yes/no question in restoredBackup.
enum class Answer { Yes, No };

// One way of spoiling the archive, the settings or the archiver before a start. The switch in
// startupNamesTheCause sets up each one.
enum class Fault {
    PasswordChanged,
    PasswordEmpty,
    MadeWithAnotherPassword,
    LinkToArchive,
    LinkToNothing,
    ArchiveHoldsAnotherFile,
    ArchiverRefusesSaying,
    ArchiverRefusesSilently,
    ArchiverFailsSaying,
    DiskErrorReading,
};

} // namespace

// Needed so the enums can be QTest columns and be read back by QFETCH.
Q_DECLARE_METATYPE(Answer)
Q_DECLARE_METATYPE(Fault)

class TestFaultReasons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoredBackup_data();
    void restoredBackup();
    void startupNamesTheCause_data();
    void startupNamesTheCause();
    void saveNamesTheCause_data();
    void saveNamesTheCause();
    void archiverWordKept_data();
    void archiverWordKept();
    void floodKeptWithinBound();
};

void TestFaultReasons::restoredBackup_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::newRow("loaded") << Answer::Yes;
    QTest::newRow("declined") << Answer::No;
}

// The same backup file is written twice into the folder: once before a newer save and once after
// it. The start therefore meets an archive older than the save the settings remember.
void TestFaultReasons::restoredBackup()
{
    QFETCH(Answer, answer);
    TestPlatform platform;
    platform.installArchiver();
    // A backup of the profile an hour ago, a later save, and the backup put back.
    const PlayerLists copy = profile(QStringLiteral("Ann"), 150, 1, 2);
    QTemporaryDir backups;
    const QString backup = backups.filePath(QStringLiteral("player.kvx"));
    // Packed with the default password, so only its age and contents differ from what the game
    // saved.
    packAnHourAgo(backup, copy, PlayerArchive::kDefaultPassword);
    QVERIFY(QFile::copy(backup, platform.path(PlayerArchive::kArchive)));
    saveAsEarlierRun(platform, profile(QStringLiteral("Ann"), 230, 4, 2));
    // Removed first because QFile::copy will not replace the newer archive.
    QVERIFY(QFile::remove(platform.path(PlayerArchive::kArchive)));
    QVERIFY(QFile::copy(backup, platform.path(PlayerArchive::kArchive)));
    // Taken before the start, so the declined case can prove the folder is byte for byte
    // unchanged.
    const QMap<QString, QByteArray> before = folderSnapshot(platform.dir.path());
    const QString lastSaved = lastSavedAsShown(platform);

    FakeBoxes* boxes = nullptr;
    // Built with nextRun rather than startIn because the box's answer must be set before start,
    // which asks the question.
    auto game = std::make_unique<Game>(platform.nextRun(boxes));
    boxes->yesNoAnswer = answer == Answer::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    game->start();
    QTRY_VERIFY(game->splash().loadComplete() || game->hasEnded());

    // The question must be the only box; no other warning may come before or after it.
    QCOMPARE(boxes->shown.size(), 1);
    const BoxRequest question = boxes->shown.first().request;
    QCOMPARE(question.text,
        QStringLiteral("%1 is not the profile this game saved last (on %2) \u2014 a restored copy?\n\n"
                       "It holds Ann with 150 credits, 1 win and 2 losses. Load it? From now on your credits and "
                       "records are those of this copy.\n\nNo ends the game and changes nothing.")
            .arg(platform.path(PlayerArchive::kArchive), lastSaved));
    QCOMPARE(question.buttons, BoxButtons::YesNo);
    // The plain file must not exist while the question is open.
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
    if (answer == Answer::No) {
        QVERIFY(game->hasEnded());
        QVERIFY(!game->splash().loadComplete());
        // The game is destroyed before the snapshot, so anything it writes while ending would show
        // up as a difference.
        game.reset();
        QCOMPARE(folderSnapshot(platform.dir.path()), before);
        return;
    }
    QVERIFY(!game->hasEnded());
    QCOMPARE(game->lists(), copy);
    game.reset();
    // A second start must load the copy with no question. With Yes, the copy therefore becomes the
    // profile the settings remember.
    nextStartLoads(platform, copy);
}

void TestFaultReasons::startupNamesTheCause_data()
{
    QTest::addColumn<Fault>("fault");
    // Link rows also use @TARGET@, the file the link points at.
    QTest::addColumn<QString>("reason"); // @ARCHIVE@: the archive's path, @SETTINGS@: the settings file

    const QString setting = QStringLiteral("the setting Archive/Password of @SETTINGS@");
    QTest::newRow("password setting changed")
        << Fault::PasswordChanged
        << "the archive's password is not the one in " + setting + " (or the archive is damaged)";
    QTest::newRow("password setting empty")
        << Fault::PasswordEmpty << setting + " is empty, and the profile archive needs a password";
    QTest::newRow("archive made with another password")
        << Fault::MadeWithAnotherPassword
        << "the archive's password is not the game's built-in one (or the archive is damaged); if it was made with "
           "another, put that in "
            + setting;
    // Both link rows expect the same words, whether the link points at a real archive or at
    // nothing.
    const QString link = QStringLiteral("@ARCHIVE@ is a link to @TARGET@, and the game opens only a real file there: "
                                        "put the archive itself in its place");
    QTest::newRow("player.kvx a link to an archive") << Fault::LinkToArchive << link;
    QTest::newRow("player.kvx a link to nothing") << Fault::LinkToNothing << link;
    // Uses the real archiver, so the quoted sentence is its own refusal of a zip whose one entry
    // has the wrong name.
    QTest::newRow("archive holding another file")
        << Fault::ArchiveHoldsAnotherFile
        << "the profile archiver refused @ARCHIVE@, saying \"kvxdata: refusing archive holding 'kvxdata.dat' instead "
           "of player.tmp: player.kvx\"";
    QTest::newRow("archiver refuses, saying why")
        << Fault::ArchiverRefusesSaying << "the profile archiver refused @ARCHIVE@, saying \"kvxdata: not today\"";
    QTest::newRow("archiver refuses silently")
        << Fault::ArchiverRefusesSilently << "the profile archiver refused @ARCHIVE@";
    QTest::newRow("archiver fails, saying why")
        << Fault::ArchiverFailsSaying << "the profile archiver failed, saying \"kvxdata: out of memory\"";
    // The script prints an input/output error and exits with status 8. The box must turn this into
    // the disk's error, not quote the archiver.
    QTest::newRow("disk input/output error")
        << Fault::DiskErrorReading << "the disk reported an input/output error reading @ARCHIVE@";
}

void TestFaultReasons::startupNamesTheCause()
{
    QFETCH(Fault, fault);
    QFETCH(QString, reason);
    TestPlatform platform;
    platform.installArchiver();
    // A real save first, so every fault below spoils a profile that otherwise loads.
    saveAsEarlierRun(platform, profile(QStringLiteral("Ann"), 111, 1, 1));
    const QString archive = platform.path(PlayerArchive::kArchive);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("profile.kvx"));
    // A second store on the same settings file. It is dropped before the snapshot so that the game
    // alone uses the file during the run.
    auto settings = SettingsStore::inFile(platform.settingsPath());
    switch (fault) {
    case Fault::PasswordChanged:
        QVERIFY(settings->setValue(QStringLiteral("Archive/Password"), QStringLiteral("not the password")));
        break;
    case Fault::PasswordEmpty:
        QVERIFY(settings->setValue(QStringLiteral("Archive/Password"), QString()));
        break;
    case Fault::MadeWithAnotherPassword:
        // The same profile packed again with another password, while the settings keep the old
        // one.
        packAnHourAgo(archive, profile(QStringLiteral("Ann"), 111, 1, 1), QStringLiteral("another password"));
        break;
    case Fault::LinkToArchive:
        // The archive is moved away and a link to it put in its place. The case below links to a
        // path that does not exist.
        QVERIFY(QFile::rename(archive, target));
        QVERIFY(QFile::link(target, archive));
        break;
    case Fault::LinkToNothing:
        QVERIFY(QFile::remove(archive));
        QVERIFY(QFile::link(target, archive));
        break;
    case Fault::ArchiveHoldsAnotherFile:
        QVERIFY(writeCraftedZip(archive, { { "kvxdata.dat" } }));
        break;
    case Fault::ArchiverRefusesSaying:
        // Script archivers replace the real one. Exit status 1 is expected as a refusal, and
        // status 6 as a failure.
        platform.installScriptArchiver("echo 'kvxdata: not today' >&2\nexit 1");
        break;
    case Fault::ArchiverRefusesSilently:
        platform.installScriptArchiver("exit 1");
        break;
    case Fault::ArchiverFailsSaying:
        platform.installScriptArchiver("echo 'kvxdata: out of memory' >&2\nexit 6");
        break;
    case Fault::DiskErrorReading:
        platform.installScriptArchiver("echo 'kvxdata: cannot read player.kvx: Input/output error' >&2\nexit 8");
        break;
    }
    settings.reset();
    const QMap<QString, QByteArray> before = folderSnapshot(platform.dir.path());

    Run run = startIn(platform);
    QTRY_VERIFY(run.game->hasEnded());
    // Each placeholder is replaced with the path for this run, so the whole box text can be
    // compared at once.
    reason.replace(QStringLiteral("@ARCHIVE@"), archive)
        .replace(QStringLiteral("@TARGET@"), target)
        .replace(QStringLiteral("@SETTINGS@"), settingsFile(platform));
    QCOMPARE(run.boxes->texts(), QStringList { notOpened(reason) });
    // Every startup cause is shown with the critical icon, not as a question.
    QCOMPARE(run.boxes->shown.first().request.icon, BoxIcon::Critical);
    QVERIFY(!run.game->splash().loadComplete());
    // Ending the run destroys the game before the snapshot, so writes made while ending are also
    // checked.
    run = {};
    QCOMPARE(folderSnapshot(platform.dir.path()), before);
}

void TestFaultReasons::saveNamesTheCause_data()
{
    QTest::addColumn<QByteArray>("archiver"); // a script in place of the archiver; empty: the real one
    // For the rows with a script, "pw" is set so that the password itself is not what stops the
    // save.
    QTest::addColumn<QString>("password"); // the setting; empty: none
    QTest::addColumn<QString>("reason"); // @FOLDER@: the profile's folder, @SETTINGS@: the settings file

    QTest::newRow("password setting empty")
        << QByteArray() << QString()
        << "the setting Archive/Password of @SETTINGS@ is empty, and the profile archive needs a password";
    QTest::newRow("archiver refuses, saying why")
        << QByteArray("echo 'kvxdata: not a whole profile: player.tmp' >&2\nexit 1") << "pw"
        << "the profile archiver refused @FOLDER@/player.tmp, saying \"kvxdata: not a whole profile: player.tmp\"";
    // A script that says nothing and exits with status 9 is expected to read as a disk error
    // writing the archive.
    QTest::newRow("disk input/output error") << QByteArray("exit 9") << "pw"
                                             << "the disk reported an input/output error writing @FOLDER@/player.kvx";
}

void TestFaultReasons::saveNamesTheCause()
{
    QFETCH(QByteArray, archiver);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    TestPlatform platform;
    platform.installArchiver();
    // The password is written before the game starts, so the save reads it from the start. The
    // first row writes an empty one.
    QVERIFY(SettingsStore::inFile(platform.settingsPath())->setValue(QStringLiteral("Archive/Password"), password));

    Run run = startIn(platform);
    QTRY_VERIFY(run.game->splash().loadComplete());
    run.boxes->shown.clear(); // the new player's notice
    // The script goes in only after loading, so the real archiver unpacks the profile and only the
    // save meets the script.
    if (!archiver.isEmpty())
        platform.installScriptArchiver(archiver);
    run.game->WritePlayerFile();
    QTRY_VERIFY(run.game->archive().isIdle());
    reason.replace(QStringLiteral("@FOLDER@"), platform.dir.path())
        .replace(QStringLiteral("@SETTINGS@"), settingsFile(platform));
    // Waits for the box instead of expecting it at once, since it may come after the archive goes
    // idle.
    QTRY_COMPARE(
        run.boxes->texts(), QStringList { QStringLiteral("Your profile could not be saved: %1.").arg(reason) });
}

void TestFaultReasons::archiverWordKept_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("word");

    // About 8 MB of filler lines reach standard error first; only the last line counts as the
    // archiver's word.
    QTest::newRow("megabytes of lines, then its reason")
        << QByteArray("yes 'kvxdata: filler' | head -c 8000000 >&2\necho 'kvxdata: the last word' >&2\nexit 1")
        << "kvxdata: the last word";
    // A flood on standard output after the reason must not push out what was said on standard
    // error.
    QTest::newRow("megabytes on standard output after its reason") << QByteArray(
        "echo 'kvxdata: said on standard error' >&2\nyes 'printed on standard output' | head -c 8000000\n"
        "exit 1") << "kvxdata: said on standard error";
    // An unbroken line is cut to kLongestMessage characters in all: that many minus three x's,
    // then "...".
    QTest::newRow("one endless line") << QByteArray("head -c 8000000 /dev/zero | tr '\\000' x >&2\nexit 1")
                                      << QString(ProfileArchiver::kLongestMessage - 3, QLatin1Char('x')) + "...";
    // The tab becomes a space and the escape byte is dropped. The carriage return, the blank line
    // and the line of one space are skipped, so the last line with text is kept.
    QTest::newRow("control characters") << QByteArray("printf 'kvxdata: a\\tb\\033[1mc\\r\\n\\n \\n' >&2\nexit 1")
                                        << "kvxdata: a b [1mc";
    // A right-to-left override would turn the box's own words after it around.
    QTest::newRow("format characters") << QByteArray("printf 'kvxdata: \342\200\256backwards\n' >&2\nexit 1")
                                       << "kvxdata: backwards";
    // With nothing on standard error, the message is empty.
    QTest::newRow("nothing said") << QByteArray("exit 1") << QString();
}

void TestFaultReasons::archiverWordKept()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, word);
    QTemporaryDir dir;
    // Written as a shell script and made executable by the owner only, to stand in for the
    // archiver program.
    const QString program = dir.filePath(QStringLiteral("archiver.sh"));
    writeFile(program, "#!/bin/sh\n" + script + "\n");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The archiver object is used directly, with no game, so only its handling of the output is
    // tested.
    KvxdataProcess archiver(program, QDir(dir.path()));
    QSignalSpy extracted(&archiver, &ProfileArchiver::extracted);
    archiver.extract(PlayerArchive::kArchive, PlayerArchive::kPlainFile, QStringLiteral("pw"));
    // Twenty seconds, because the noisiest rows push about 8 MB through the pipe before exiting.
    QTRY_COMPARE_WITH_TIMEOUT(extracted.size(), 1, 20000);
    // Every script exits with status 1, which must be reported as Refused.
    QCOMPARE(extracted.first().first().value<Result>(), Result::Refused);
    QCOMPARE(archiver.lastMessage(), word);
}

void TestFaultReasons::floodKeptWithinBound()
{
    // However much arrives, only the newest bytes are held.
    QByteArray kept;
    const QByteArray chunk(64 * 1024, 'x');
    for (int i = 0; i < 128; ++i)
        KvxdataProcess::keepTail(kept, chunk);
    KvxdataProcess::keepTail(kept, "\nkvxdata: the last word\n");
    // The kept buffer ends at exactly kKeptOutput bytes, however much was fed.
    QCOMPARE(kept.size(), KvxdataProcess::kKeptOutput);
    QCOMPARE(KvxdataProcess::lastLine(kept), QStringLiteral("kvxdata: the last word"));
    // A single piece five times the bound leaves only its own last kKeptOutput bytes.
    KvxdataProcess::keepTail(kept, QByteArray(5 * KvxdataProcess::kKeptOutput, 'y'));
    QCOMPARE(kept, QByteArray(KvxdataProcess::kKeptOutput, 'y'));
}

// A main of its own with a QCoreApplication, so this class is a test program separate from the
// four that main.cpp runs.
QTEST_GUILESS_MAIN(TestFaultReasons)
#include "test_fault_reasons.moc"
