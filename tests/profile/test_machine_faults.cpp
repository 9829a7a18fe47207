// The player's machine, not the profile, goes wrong: a full disk, an unwritable settings file, a
// hung archiver, a second copy in the same folder, a folder or archiver that cannot be used. The
// profile on disk survives each, and the player is told what happened in plain words.

#include "app/game.h"
#include "fake_platform.h"
#include "process_group.h"
#include "profile_runs.h"
#include "folder_snapshot.h"
#include "profile/frm_splash.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"
#include "profile/profile_faults.h"
#include "profile/profile_lock.h"
#include "scripted_archiver.h"

#include <QFile>
#include <QHostInfo>
#include <QMap>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = ProfileArchiver::Result;

PlayerLists profileWithCredits(int credits)
{
    PlayerLists lists = PlayerLists::defaults();
    lists.setDetail(Detail::Name, QStringLiteral("Ann"));
    lists.setNumber(Detail::Credits, credits);
    lists.lstCards = { QStringLiteral("m2"), QStringLiteral("p4") };
    return lists;
}

// A run that loads the profile and saves `lists`, killed before its archiver did anything: player.tmp
// is left with the stamp of a save not yet confirmed.
void leaveCutOffSave(const TestPlatform& platform, const PlayerLists& lists)
{
    auto archiver = std::make_unique<ScriptedArchiver>(QDir(platform.dir.path()));
    archiver->script = { ScriptedArchiver::Add::NeverEnds };
    Run run = prepare(platform, std::move(archiver));
    run.game->start();
    QTRY_VERIFY(run.game->splash().loadComplete());
    run.game->lists() = lists;
    run.game->WritePlayerFile();
    QVERIFY(QFile::exists(platform.path(PlayerArchive::kPlainFile)));
}

// An archiver that stops itself where it stands (as a SIGSTOP would) after leaving a mark.
void installStoppingArchiver(const TestPlatform& platform)
{
    platform.installScriptArchiver("sleep 60 &\necho $! > helper.pid\ntouch stopped.mark\nkill -STOP $$");
}

// Writes that would take a file past `bytes` fail, as on a full disk, while it lives; an archiver
// started meanwhile inherits the limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
        : m_handler(std::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        const rlimit limit { bytes, m_before.rlim_max };
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    bool isSet() const { return m_set; }

private:
    rlimit m_before {};
    void (*m_handler)(int);
    bool m_set = false;
};

const QString kSaysYesText = QStringLiteral("Your profile could not be saved: the profile archiver kvxdata.dat "
                                            "reported success but did not write player.kvx.");

enum class Fault { FullDisk, SettingsBlocked, HungArchiver, ArchiverFails, ArchiverSaysYes };

void setFolderWritable(const QString& folder, bool writable)
{
    QFile::Permissions permissions = QFile::ReadOwner | QFile::ExeOwner;
    if (writable)
        permissions |= QFile::WriteOwner;
    QVERIFY(QFile::setPermissions(folder, permissions));
}

} // namespace

class TestMachineFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullDisk_data();
    void fullDisk();
    void unwritableSettings();
    void unwrittenSettingNotBelieved();
    void hungArchiverAtStart();
    void hungArchiverAtSave();
    void archiverOutOfTheTerminalsReach();
    void secondCopyChangesNothing();
    void lockOfADeadCopyTakenOver();
    void recoveredSaveOutlivesFailedResave_data();
    void recoveredSaveOutlivesFailedResave();
    void archiverSaysYesWithoutSaving_data();
    void archiverSaysYesWithoutSaving();
    void startupBlamesTheMachine_data();
    void startupBlamesTheMachine();
};

void TestMachineFaults::fullDisk_data()
{
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("sizeLimit"); // -1: room for player.tmp and the settings, not for the archive
    QTest::addColumn<bool>("plainFileWritten"); // and kept for the next start

    // 4 KiB holds some 1,000 of 2,000 cards: the cut-off profile must never reach the archive.
    QTest::newRow("2,000 cards, 4 KiB left") << 2000 << 4096 << false;
    QTest::newRow("small profile, nothing left") << 0 << 0 << false;
    QTest::newRow("room for the profile, not for its archive") << 0 << -1 << true;
}

void TestMachineFaults::fullDisk()
{
    QFETCH(int, cards);
    QFETCH(int, sizeLimit);
    QFETCH(bool, plainFileWritten);

    TestPlatform platform;
    platform.installArchiver();
    const PlayerLists before = profileWithCredits(111);
    saveAsEarlierRun(platform, before);
    const qint64 archiveSize = QFile(platform.path(PlayerArchive::kArchive)).size();
    if (sizeLimit < 0) {
        // The settings gain one stamp of some twenty characters while the save runs.
        sizeLimit = int(qMax(QFile(platform.settingsPath()).size() + 40,
            qint64(player_file::format(before).size())));
        QVERIFY2(sizeLimit < archiveSize, qPrintable(QStringLiteral("%1 %2").arg(sizeLimit).arg(archiveSize)));
    }
    const QByteArray archiveBefore = folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive);

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QStringLiteral(SAVE_CHILD_PATH),
        { platform.dir.path(), platform.settingsPath(), QString::number(cards), QStringLiteral("9"),
            QString::number(sizeLimit) });
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QStringList boxes = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The archiver, when it was the one to meet the full disk, adds its own words.
    QCOMPARE(boxes.size(), 1);
    const QString full = QStringLiteral("Your profile could not be saved: the disk holding %1 is full").arg(platform.dir.path());
    QVERIFY2(boxes.first() == full + '.' || boxes.first().startsWith(full + QStringLiteral(", saying \"kvxdata: ")),
        qPrintable(boxes.first()));

    // The archive is the one before, untouched. A whole player.tmp is the newest profile: the next
    // start takes it; a cut-off one is never left.
    QCOMPARE(folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive), archiveBefore);
    QCOMPARE(QFile::exists(platform.path(PlayerArchive::kPlainFile)), plainFileWritten);
    PlayerLists newest = before;
    newest.setDetail(Detail::Address, QString(9, QLatin1Char('a')));
    newest.lstCards = QStringList(cards, QStringLiteral("p3"));
    nextStartLoads(platform, plainFileWritten ? newest : before);
}

void TestMachineFaults::unwritableSettings()
{
    // The settings live in a folder of their own, which a file takes the place of for a while.
    TestPlatform settingsHome;
    const QString settingsFolder = settingsHome.path(QStringLiteral("cfg"));
    QVERIFY(QDir().mkpath(settingsFolder));
    TestPlatform platform;
    platform.installArchiver();
    auto runIn = [&platform, &settingsFolder] {
        Run run;
        Platform p = platform.nextRun(run.boxes);
        p.settings = SettingsStore::inFile(QDir(settingsFolder).filePath(QStringLiteral("settings.ini")));
        run.game = std::make_unique<Game>(std::move(p));
        run.game->start();
        return run;
    };
    const PlayerLists before = profileWithCredits(111);
    {
        Run first = runIn();
        QTRY_VERIFY(first.game->splash().loadComplete());
        first.game->lists() = before;
        first.game->WritePlayerFile();
        QTRY_VERIFY(first.game->archive().isIdle());
    }
    // The next save's stamp differs from this one.
    QTest::qWait(1100);
    const QByteArray archiveBefore = folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive);

    QVERIFY(QDir().rename(settingsFolder, settingsFolder + QStringLiteral(".away")));
    writeFile(settingsFolder, "not a folder");
    {
        Run blocked = runIn();
        QTRY_VERIFY(blocked.game->splash().loadComplete() || blocked.game->hasEnded());
        QVERIFY(!blocked.game->hasEnded());
        blocked.boxes->shown.clear();
        blocked.game->lists() = profileWithCredits(222);
        blocked.game->WritePlayerFile();
        QTRY_VERIFY(blocked.game->archive().isIdle());
        QTRY_COMPARE(blocked.boxes->texts(),
            QStringList { QStringLiteral("Your profile could not be saved: the settings file %1 cannot be written.")
                              .arg(QDir(settingsFolder).filePath(QStringLiteral("settings.ini"))) });
        QCOMPARE(folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive), archiveBefore);
        QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
    }

    // Writable again: the archive still has a stamp the settings accept.
    QVERIFY(QFile::remove(settingsFolder));
    QVERIFY(QDir().rename(settingsFolder + QStringLiteral(".away"), settingsFolder));
    Run next = runIn();
    QTRY_VERIFY(next.game->splash().loadComplete() || next.game->hasEnded());
    QVERIFY2(!next.game->hasEnded(), qPrintable(next.boxes->texts().join('|')));
    QCOMPARE(next.game->lists(), before);
}

void TestMachineFaults::unwrittenSettingNotBelieved()
{
    // A value the settings file never got is not read back, by this store or another on the file.
    TestPlatform platform;
    const QString path = platform.settingsPath();
    auto settings = SettingsStore::inFile(path);
    QVERIFY(settings->setValue(QStringLiteral("Checker/kept"), QStringLiteral("on disk")));
    QVERIFY(blockSettings(path));
    QVERIFY(!settings->setValue(QStringLiteral("Checker/kept"), QStringLiteral("never written")));
    QVERIFY(!settings->setValue(QStringLiteral("Checker/new"), QStringLiteral("never written")));
    const std::unique_ptr<SettingsStore> another = SettingsStore::inFile(path);
    for (const SettingsStore* store : { settings.get(), another.get() }) {
        QCOMPARE(store->value(QStringLiteral("Checker/kept"), {}), QStringLiteral("on disk"));
        QCOMPARE(store->value(QStringLiteral("Checker/new"), QStringLiteral("none")), QStringLiteral("none"));
    }
    QVERIFY(unblockSettings(path));
    QCOMPARE(SettingsStore::inFile(path)->value(QStringLiteral("Checker/kept"), {}), QStringLiteral("on disk"));

    // A folder where the settings' lock file goes would hold every write for ever: it is refused.
    QVERIFY(QDir().mkdir(path + QStringLiteral(".lock")));
    QCOMPARE(settings->blockingLock(), path + QStringLiteral(".lock"));
    QVERIFY(!settings->setValue(QStringLiteral("Checker/kept"), QStringLiteral("never written")));
    QCOMPARE(settings->value(QStringLiteral("Checker/kept"), {}), QStringLiteral("on disk"));
}

void TestMachineFaults::hungArchiverAtStart()
{
    TestPlatform platform;
    platform.installArchiver();
    saveAsEarlierRun(platform, profileWithCredits(111));
    installStoppingArchiver(platform);
    const QByteArray archiveBefore = folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive);

    Run run = startIn(platform);
    QTRY_VERIFY_WITH_TIMEOUT(run.game->hasEnded(), 20000);
    QVERIFY(QFile::exists(platform.path(QStringLiteral("stopped.mark"))));
    QCOMPARE(run.boxes->texts(),
        QStringList { QStringLiteral("The profile archiver did not answer within 20 seconds and was stopped. Your "
                                     "profile could not be opened. Nothing was changed.") });
    QVERIFY(!run.game->splash().loadComplete());
    QCOMPARE(folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive), archiveBefore);
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
    // What the stopped archiver started is stopped with it.
    QFile helper(platform.path(QStringLiteral("helper.pid")));
    QVERIFY(helper.open(QIODevice::ReadOnly));
    const qint64 helperPid = helper.readAll().trimmed().toLongLong();
    QVERIFY(helperPid > 0);
    QTRY_VERIFY(processEnded(helperPid));
}

void TestMachineFaults::hungArchiverAtSave()
{
    // A save meets a stopped archiver; the save queued behind it still runs, and the quit that
    // follows waits for both no longer than their limits.
    TestPlatform platform;
    platform.installArchiver();
    const PlayerLists before = profileWithCredits(111);
    saveAsEarlierRun(platform, before);
    QTest::qWait(1100);

    Run run = startIn(platform);
    QTRY_VERIFY(run.game->splash().loadComplete());
    installStoppingArchiver(platform);
    run.game->lists() = profileWithCredits(222);
    run.game->WritePlayerFile();
    QTRY_VERIFY(QFile::exists(platform.path(QStringLiteral("stopped.mark"))));
    platform.installArchiver();
    const PlayerLists newest = profileWithCredits(333);
    run.game->lists() = newest;
    run.game->WritePlayerFile();
    run.game->endProgram();

    QTRY_VERIFY_WITH_TIMEOUT(run.game->hasEnded(), 20000);
    QCOMPARE(run.boxes->texts(),
        QStringList { QStringLiteral("The profile archiver did not answer within 20 seconds and was stopped. Your "
                                     "profile could not be saved this time; nothing is lost, and the next start saves it again.") });
    QCOMPARE(readSavedProfile(platform.dir.path()), std::optional<PlayerLists>(newest));
    run = {};
    nextStartLoads(platform, newest);
}

void TestMachineFaults::archiverOutOfTheTerminalsReach()
{
    // A Ctrl+C in the terminal goes to the game's process group; the game lets its save finish,
    // which it could not if the archiver had been stopped with it.
    TestPlatform platform;
    writeFile(platform.path(QStringLiteral("group.sh")), "#!/bin/sh\ncut -d' ' -f5 /proc/$$/stat > group\n",
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    KvxdataProcess archiver(platform.path(QStringLiteral("group.sh")), QDir(platform.dir.path()));
    QSignalSpy added(&archiver, &ProfileArchiver::added);
    archiver.add(PlayerArchive::kArchive, PlayerArchive::kPlainFile, PlayerArchive::kDefaultPassword);
    QTRY_COMPARE(added.size(), 1);
    QFile group(platform.path(QStringLiteral("group")));
    QVERIFY(group.open(QIODevice::ReadOnly));
    const pid_t archiverGroup = pid_t(group.readAll().trimmed().toLongLong());
    QVERIFY(archiverGroup > 0);
    QVERIFY(archiverGroup != ::getpgrp());
}

void TestMachineFaults::secondCopyChangesNothing()
{
    TestPlatform platform;
    platform.installArchiver();
    const PlayerLists saved = profileWithCredits(111);
    saveAsEarlierRun(platform, saved);

    Run first = startIn(platform);
    QTRY_VERIFY(first.game->splash().loadComplete());
    // What a second start-up would otherwise delete or overwrite.
    writeFile(platform.path(PlayerArchive::kPlainFile), "a save of the first copy, under way");
    const QMap<QString, QByteArray> before = folderSnapshot(platform.dir.path());
    QVERIFY(before.contains(ProfileLock::kFileName));

    Run second = startIn(platform);
    QTRY_VERIFY(second.game->hasEnded());
    // The first copy is this process (test_profile_lock reads the whole message).
    QCOMPARE(second.boxes->texts().size(), 1);
    const QString refusal = second.boxes->texts().first();
    QVERIFY2(refusal.startsWith(QStringLiteral("This profile is already in use by another copy of the game (process %1 ")
                                    .arg(QCoreApplication::applicationPid())),
        qPrintable(refusal));
    QVERIFY2(refusal.endsWith(QStringLiteral("The lock is held on %1.").arg(platform.path(ProfileLock::kFileName))),
        qPrintable(refusal));
    QCOMPARE(folderSnapshot(platform.dir.path()), before);
    second = {};

    // The first copy goes on saving, and leaves the folder free.
    QVERIFY(QFile::remove(platform.path(PlayerArchive::kPlainFile)));
    const PlayerLists later = profileWithCredits(222);
    first.game->lists() = later;
    first.game->WritePlayerFile();
    QTRY_VERIFY(first.game->archive().isIdle());
    QVERIFY(first.boxes->shown.isEmpty());
    first = {};
    QVERIFY(!QFile::exists(platform.path(ProfileLock::kFileName)));
    nextStartLoads(platform, later);
}

void TestMachineFaults::lockOfADeadCopyTakenOver()
{
    TestPlatform platform;
    platform.installArchiver();
    const PlayerLists saved = profileWithCredits(111);
    saveAsEarlierRun(platform, saved);

    // A copy killed while it played leaves its lock, naming a process that is gone.
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    QVERIFY(dead > 0);
    QCOMPARE(::waitpid(dead, nullptr, 0), dead);
    writeFile(platform.path(ProfileLock::kFileName),
        QByteArray::number(dead) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n');

    nextStartLoads(platform, saved);
}

void TestMachineFaults::startupBlamesTheMachine_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asRoot"); // whether the fault can be made while running as root

    QTest::newRow("archiver without its run bit")
        << "archiver not executable"
        << "Your profile could not be opened: the profile archiver kvxdata.dat could not be started. "
           "Nothing was changed."
        << true;
    QTest::newRow("read-only folder") << "folder read-only"
                                      << "Your profile could not be opened: the folder {folder} is read-only. Nothing "
                                         "was changed."
                                      << false;
    QTest::newRow("unreadable archive")
        << "archive unreadable"
        << "Your profile could not be opened: the profile archive cannot be read (no permission). Nothing was "
           "changed."
        << false;
}

void TestMachineFaults::startupBlamesTheMachine()
{
    QFETCH(QString, fault);
    QFETCH(QString, text);
    QFETCH(bool, asRoot);
    if (!asRoot && ::geteuid() == 0)
        QSKIP("root reads and writes whatever the permissions say");

    TestPlatform platform;
    platform.installArchiver();
    saveAsEarlierRun(platform, profileWithCredits(111));
    const QString folder = platform.dir.path();
    const QMap<QString, QByteArray> before = folderSnapshot(folder);
    if (fault == "archiver not executable")
        QVERIFY(QFile::setPermissions(platform.path(KvxdataProcess::kFileName), QFile::ReadOwner | QFile::WriteOwner));
    else if (fault == "archive unreadable")
        QVERIFY(QFile::setPermissions(platform.path(PlayerArchive::kArchive), QFile::WriteOwner));
    if (fault == "folder read-only")
        setFolderWritable(folder, false);

    Run run = startIn(platform);
    QTRY_VERIFY_WITH_TIMEOUT(run.game->hasEnded(), 10000);
    setFolderWritable(folder, true);
    QCOMPARE(run.boxes->texts(), QStringList { text.replace(QStringLiteral("{folder}"), folder) });
    QCOMPARE(run.boxes->shown.first().request.icon, BoxIcon::Critical);
    run = {};
    QFile::setPermissions(platform.path(PlayerArchive::kArchive), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(folderSnapshot(folder), before);
}

void TestMachineFaults::recoveredSaveOutlivesFailedResave_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("text");

    QTest::newRow("full disk") << Fault::FullDisk << "Your profile could not be saved: the disk holding FOLDER is full.";
    QTest::newRow("settings file cannot be written")
        << Fault::SettingsBlocked << "Your profile could not be saved: the settings file SETTINGS cannot be written.";
    QTest::newRow("hung archiver") << Fault::HungArchiver
                                   << "The profile archiver did not answer within 20 seconds and was stopped. Your "
                                      "profile could not be saved this time; nothing is lost, and the next start saves it again.";
    QTest::newRow("archiver exits 6") << Fault::ArchiverFails
                                      << "Your profile could not be saved: the profile archiver failed.";
    QTest::newRow("archiver exits 0, writes nothing") << Fault::ArchiverSaysYes << kSaysYesText;
}

void TestMachineFaults::recoveredSaveOutlivesFailedResave()
{
    // A start recovers a save that was cut off, and saving it again fails: player.tmp is the only copy
    // of it, and stays for the next start, which loads it and saves it for good.
    QFETCH(Fault, fault);
    QFETCH(QString, text);

    TestPlatform platform;
    platform.installArchiver();
    const PlayerLists before = profileWithCredits(111);
    PlayerLists after = profileWithCredits(222);
    constexpr rlim_t kLimit = 4096;
    if (fault == Fault::FullDisk)
        after.lstCards = QStringList(2000, QStringLiteral("p3"));
    saveAsEarlierRun(platform, before);
    leaveCutOffSave(platform, after);
    const QByteArray archiveBefore = folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive);

    if (fault == Fault::HungArchiver)
        installStoppingArchiver(platform);
    else if (fault == Fault::ArchiverFails)
        platform.installScriptArchiver("exit 6");
    else if (fault == Fault::ArchiverSaysYes)
        platform.installScriptArchiver("exit 0");
    {
        Run recovering = prepare(platform);
        std::optional<FileSizeLimit> limit;
        if (fault == Fault::FullDisk) {
            QVERIFY(player_file::format(after).size() > qsizetype(kLimit));
            limit.emplace(kLimit);
            QVERIFY(limit->isSet());
        }
        // The game has read the settings; they fail it from its first write on.
        if (fault == Fault::SettingsBlocked)
            QVERIFY(blockSettings(platform.settingsPath()));
        recovering.game->start();
        QTRY_VERIFY_WITH_TIMEOUT(!recovering.boxes->shown.isEmpty() && recovering.game->archive().isIdle(), 20000);
        limit.reset();
        QCOMPARE(recovering.game->lists(), after);
        QCOMPARE(recovering.boxes->texts(),
            QStringList { QString(text)
                              .replace(QStringLiteral("SETTINGS"), platform.settingsPath())
                              .replace(QStringLiteral("FOLDER"), platform.dir.path()) });
        QVERIFY(QFile::exists(platform.path(PlayerArchive::kPlainFile)));
        QCOMPARE(folderSnapshot(platform.dir.path()).value(PlayerArchive::kArchive), archiveBefore);
    }

    if (fault == Fault::SettingsBlocked)
        QVERIFY(unblockSettings(platform.settingsPath()));
    // The next normal start loads it and saves it; the one after finds it in the archive.
    platform.installArchiver();
    nextStartLoads(platform, after);
    QVERIFY(!QFile::exists(platform.path(PlayerArchive::kPlainFile)));
    QCOMPARE(readSavedProfile(platform.dir.path()), std::optional<PlayerLists>(after));
    nextStartLoads(platform, after);
}

void TestMachineFaults::archiverSaysYesWithoutSaving_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("plainFileLeft");

    QTest::newRow("writes nothing") << QByteArray("exit 0") << true;
    QTest::newRow("deletes player.tmp, writes no archive") << QByteArray("rm -f player.tmp") << false;
    QTest::newRow("touches the archive, keeps player.tmp") << QByteArray("touch player.kvx") << true;
}

void TestMachineFaults::archiverSaysYesWithoutSaving()
{
    // Only an archive that changed, and player.tmp gone, confirm a save; the archiver's word alone does not.
    QFETCH(QByteArray, script);
    QFETCH(bool, plainFileLeft);

    TestPlatform platform;
    platform.installArchiver();
    const PlayerLists before = profileWithCredits(111);
    const PlayerLists after = profileWithCredits(222);
    saveAsEarlierRun(platform, before);
    // The next save's stamp differs from this one.
    QTest::qWait(1100);
    {
        Run run = startIn(platform);
        QTRY_VERIFY(run.game->splash().loadComplete());
        platform.installScriptArchiver(script);
        run.game->lists() = after;
        run.game->WritePlayerFile();
        QTRY_VERIFY(!run.boxes->shown.isEmpty() && run.game->archive().isIdle());
        QCOMPARE(run.boxes->texts(), QStringList { kSaysYesText });
        QCOMPARE(QFile::exists(platform.path(PlayerArchive::kPlainFile)), plainFileLeft);
    }
    platform.installArchiver();
    // The newest profile left on disk, never "Player file corrupted!".
    nextStartLoads(platform, plainFileLeft ? after : before);
    QCOMPARE(readSavedProfile(platform.dir.path()), std::optional<PlayerLists>(plainFileLeft ? after : before));
}

QTEST_GUILESS_MAIN(TestMachineFaults)
#include "test_machine_faults.moc"
