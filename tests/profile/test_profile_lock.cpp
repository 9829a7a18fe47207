// The profile lock: whatever a lock file says, only a running copy holding it keeps another out,
// and the refused copy names who holds it and where; a failure says its cause and its path.

#include "app/game.h"
#include "fake_platform.h"
#include "folder_snapshot.h"
#include "profile/frm_splash.h"
#include "profile/player_archive.h"
#include "profile/profile_faults.h"
#include "profile/profile_lock.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One started game together with the fake message boxes it shows its texts in, as handed out by
// `nextRun`.
struct Run {
    std::unique_ptr<Game> game;
    FakeBoxes* boxes = nullptr;
};

// The game is started before it is returned, so callers only wait, with `QTRY_*`, for it to load
// or end.
Run startIn(const TestPlatform& platform)
{
    Run run;
    run.game = std::make_unique<Game>(platform.nextRun(run.boxes));
    run.game->start();
    return run;
}

// Gives the path as local file-system bytes for the POSIX calls `symlink`, `link` and `mkfifo`.
QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Truncates first, so the content replaces whatever was there before; the size check catches a
// short write.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Name and credits differ from the defaults, so a start that loaded defaults instead of the saved
// file fails the comparison.
PlayerLists savedProfile()
{
    PlayerLists lists = PlayerLists::defaults();
    lists.setDetail(Detail::Name, QStringLiteral("Ann"));
    lists.setNumber(Detail::Credits, 111);
    return lists;
}

// A folder with a saved profile, as an earlier session left it.
void saveProfile(const TestPlatform& platform)
{
    // The archiver is installed before the start so the save can go through it. Waiting for the
    // archive to go idle puts the file on disk before `run` is destroyed at the end of the
    // function.
    platform.installArchiver();
    Run run = startIn(platform);
    QTRY_VERIFY(run.game->splash().loadComplete());
    run.game->lists() = savedProfile();
    run.game->WritePlayerFile();
    QTRY_VERIFY(run.game->archive().isIdle());
}

// Another copy of the game, holding the lock of `folder` until it is closed.
struct OtherCopy {
    // Runs the helper program named by `LOCK_CHILD_PATH`. The destructor closes its standard
    // input, and then waits for it to finish.
    QProcess process;

    // Returns the child's first output line, trimmed. It gives an empty array if the child does
    // not start or prints nothing within 30 s, so a comparison with "locked" fails instead of
    // hanging.
    QByteArray start(const QString& folder)
    {
        process.start(QStringLiteral(LOCK_CHILD_PATH), { folder, QStringLiteral("hold") });
        if (!process.waitForStarted() || !process.waitForReadyRead(30000))
            return {};
        return process.readLine().trimmed();
    }
    ~OtherCopy()
    {
        process.closeWriteChannel();
        process.waitForFinished();
    }
};

// Every lock path in these tests lies in the platform's folder under `ProfileLock::kFileName`.
QString lockPath(const TestPlatform& platform) { return platform.path(ProfileLock::kFileName); }

} // namespace

// The slots run in declaration order; each builds its own `TestPlatform` folder, so no state
// passes from one slot to the next.
class TestProfileLock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leftLockFilesTaken_data();
    void leftLockFilesTaken();
    void heldLockNamesItsHolder();
    void oneCopyInTenStarts();
    void neverTwoHolders();
    void childProcessKeepsNoLock();
    void lockFileNotAFile_data();
    void lockFileNotAFile();
    void failuresSayTheirCause_data();
    void failuresSayTheirCause();
    void holderMessages_data();
    void holderMessages();
    void goneHolderNotNamed();
};

void TestProfileLock::leftLockFilesTaken_data()
{
    // Rows that name this host look like a local holder, whose process the game could check.
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readOnly");

    // A power loss, a synced or shared home, a number the system handed on: none holds anything.
    QTest::newRow("empty") << QByteArray() << false;
    // A whole page of zero bytes, as a file can hold after a crash.
    QTest::newRow("zero-filled") << QByteArray(4096, '\0') << false;
    QTest::newRow("garbage") << QByteArray("\x8f\xff\n\x01 pid -3\nhost\nsince yesterday\n\xfe") << false;
    // The rows use two layouts: bare lines, and lines led by `pid`, `host` and `since`. This row
    // names another host, so its process cannot be checked from here.
    QTest::newRow("another machine's copy") << "4242\nkelvex\nalpha\n" + QByteArray(36, 'b') + '\n' << false;
    QTest::newRow("another machine's copy, as written now")
        << QByteArray("pid 4242\nhost alpha\nsince 2024-05-01T08:02:00Z\n") << false;
    // PID 1 is alive on any Unix system and the row names this host, yet the contents alone must
    // not keep the game out: only a copy actually holding the lock does.
    QTest::newRow("a live process of another program (PID 1)") << "1\nkelvex\n" + host + '\n' << false;
    // Named as the program now running under that number is: it looks alive, and holds nothing.
    const pid_t parent = ::getppid();
    // The name comes from the last part of the `/proc/<pid>/exe` link target, so the row matches
    // the program that really runs under that number.
    const QByteArray parentName
        = QFileInfo(QStringLiteral("/proc/%1/exe").arg(parent)).symLinkTarget().section(QLatin1Char('/'), -1).toUtf8();
    QTest::newRow("a live process of another program (the test's parent)")
        << QByteArray::number(parent) + '\n' + parentName + '\n' + host + '\n' << false;
    // The test process itself is alive and named here, yet holds no lock.
    QTest::newRow("this process, as written now")
        << "pid " + QByteArray::number(::getpid()) + "\nhost " + host + "\nsince 2024-05-01T08:02:00Z\n" << false;
    // Only the owner-read permission remains: the game cannot write its details into the file, yet
    // it must still take the lock.
    QTest::newRow("read-only") << "1\nkelvex\n" + host + '\n' << true;
    // Its holder cannot write its own name over a read-only file: a dead one's is not passed on.
    QProcess ended;
    // The shell prints its own PID and exits, so the number belonged to a process that is now
    // gone.
    ended.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("echo $$") });
    QVERIFY(ended.waitForFinished());
    QTest::newRow("read-only, naming a process gone")
        << "pid " + ended.readAllStandardOutput().trimmed() + "\nhost " + host + "\nsince 2020-01-01T00:00:00Z\n" << true;
}

void TestProfileLock::leftLockFilesTaken()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, readOnly);
    TestPlatform platform;
    saveProfile(platform);
    writeFile(lockPath(platform), content);
    if (readOnly)
        QVERIFY(QFile::setPermissions(lockPath(platform), QFile::ReadOwner));

    {
        // Both runs live in this block; leaving it destroys them, and the check after the block
        // expects that to remove the lock file, even the read-only one.
        Run run = startIn(platform);
        QTRY_VERIFY(run.game->splash().loadComplete() || run.game->hasEnded());
        // An empty list of shown boxes means the start went through with no message; the joined
        // texts explain a failure.
        QVERIFY2(run.boxes->shown.isEmpty(), qPrintable(run.boxes->texts().join('|')));
        QCOMPARE(run.game->lists(), savedProfile());
        // Held: a second copy meanwhile is refused.
        Run second = startIn(platform);
        QTRY_VERIFY(second.game->hasEnded());
        QVERIFY2(second.boxes->texts().value(0).startsWith(QStringLiteral("This profile is already in use")),
            qPrintable(second.boxes->texts().join('|')));
        // The holder details of the read-only row must not reach the refusal message, because that
        // holder is gone.
        QVERIFY2(!second.boxes->texts().value(0).contains(QStringLiteral("2020")),
            qPrintable(second.boxes->texts().join('|')));
    }
    // Let go when the game ends.
    QVERIFY(!QFile::exists(lockPath(platform)));
}

void TestProfileLock::heldLockNamesItsHolder()
{
    TestPlatform platform;
    saveProfile(platform);
    const QString folder = platform.dir.path();
    {
        OtherCopy other;
        // The child prints "locked" once it holds the lock; only then is the folder snapshot
        // taken.
        QCOMPARE(other.start(folder), QByteArray("locked"));
        const QMap<QString, QByteArray> before = folderSnapshot(folder);

        Run refused = startIn(platform);
        QTRY_VERIFY(refused.game->hasEnded());
        const QStringList texts = refused.boxes->texts();
        QCOMPARE(texts.size(), 1);
        // The PID, host and path are fixed. The time is HH:MM, with an optional date before it,
        // because the message shows only the hour and minute of a lock taken today.
        const QRegularExpression expected(
            QStringLiteral("^This profile is already in use by another copy of the game \\(process %1 on host "
                           "\"%2\", since [-0-9]*[ ]?\\d\\d:\\d\\d\\)\\. Close that copy first\\. The lock is held on "
                           "%3\\.$")
                .arg(other.process.processId())
                .arg(QRegularExpression::escape(QSysInfo::machineHostName()),
                    QRegularExpression::escape(lockPath(platform))));
        QVERIFY2(expected.match(texts.first()).hasMatch(), qPrintable(texts.first()));
        QCOMPARE(refused.boxes->shown.first().request.icon, BoxIcon::Critical);
        // Destroying the refused game before the snapshot means anything it does on exit is part
        // of the comparison: the refused copy must neither delete nor rewrite the holder's lock
        // file.
        refused = {};
        QCOMPARE(folderSnapshot(folder), before);
    }
    // The other copy has ended: the lock is free.
    Run run = startIn(platform);
    QTRY_VERIFY(run.game->splash().loadComplete() || run.game->hasEnded());
    QVERIFY2(run.boxes->shown.isEmpty(), qPrintable(run.boxes->texts().join('|')));
}

// All ten children are started before any output is read, so they race for the same lock; the
// check is that exactly one wins and nine are told "in use".
void TestProfileLock::oneCopyInTenStarts()
{
    TestPlatform platform;
    // The copies keep holding or waiting until the array is destroyed at the end, and each
    // destructor then closes its child's input.
    std::array<OtherCopy, 10> copies;
    for (OtherCopy& copy : copies)
        copy.process.start(QStringLiteral(LOCK_CHILD_PATH), { platform.dir.path(), QStringLiteral("hold") });
    QStringList outcomes;
    for (OtherCopy& copy : copies) {
        QVERIFY(copy.process.waitForReadyRead(30000));
        outcomes << QString::fromUtf8(copy.process.readLine().trimmed());
    }
    QCOMPARE(outcomes.count(QStringLiteral("locked")), 1);
    QCOMPARE(outcomes.count(QStringLiteral("in use")), 9);
}

void TestProfileLock::neverTwoHolders()
{
    // Copies that start and end all the time: one that ends removes the file, and a copy that
    // opened it just before must not count it as held.
    TestPlatform platform;
    // Each child is passed "churn" and "2000", and prints "took " followed by a count; a nonzero
    // exit puts its words into the failure message.
    std::array<QProcess, 8> copies;
    for (QProcess& copy : copies)
        copy.start(QStringLiteral(LOCK_CHILD_PATH), { platform.dir.path(), QStringLiteral("churn"), QStringLiteral("2000") });
    int taken = 0;
    for (QProcess& copy : copies) {
        QVERIFY(copy.waitForFinished(60000));
        const QByteArray said = copy.readAllStandardOutput().trimmed();
        QVERIFY2(copy.exitCode() == 0, said.constData());
        QVERIFY2(said.startsWith("took "), said.constData());
        // The count follows the five characters of "took ".
        taken += said.mid(5).toInt();
    }
    // A run in which no copy ever took the lock would prove nothing about two holders.
    QVERIFY(taken > 0);
}

void TestProfileLock::childProcessKeepsNoLock()
{
    // A copy dies while its archiver (or practice partner) still runs: the child holds no lock.
    TestPlatform platform;
    QProcess copy;
    copy.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The "crash" child prints "locked " followed by the PID of a process it leaves running, then
    // ends while its lock file stays on disk.
    copy.start(QStringLiteral(LOCK_CHILD_PATH), { platform.dir.path(), QStringLiteral("crash") });
    QVERIFY(copy.waitForFinished(30000));
    const QByteArray said = copy.readAllStandardOutput().trimmed();
    QVERIFY2(said.startsWith("locked "), said.constData());
    const pid_t child = pid_t(said.mid(7).toLongLong());
    // Guards the signal calls below: `kill` with 0 or -1 would reach a whole process group or
    // every process, not one child.
    QVERIFY(child > 1);
    QVERIFY(QFile::exists(lockPath(platform)));

    // Checked before taking the lock, so a `Locked` outcome is known to come while the child still
    // lives.
    const bool childAlive = ::kill(child, 0) == 0;
    ProfileLock lock { QDir(platform.dir.path()) };
    const ProfileLock::Outcome outcome = lock.take();
    ::kill(child, SIGTERM);
    QVERIFY(childAlive);
    // Taking the lock while the child lives shows that the lock did not pass to the child.
    QCOMPARE(outcome, ProfileLock::Outcome::Locked);
}

void TestProfileLock::lockFileNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a file") << "link";
    QTest::newRow("a link to nothing") << "dangling link";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a pipe") << "fifo";
    QTest::newRow("a second name of another file") << "hard link";
}

void TestProfileLock::lockFileNotAFile()
{
    QFETCH(QString, kind);
    // A separate folder holds the link target, so its snapshot shows that the game wrote nothing
    // through the link.
    TestPlatform elsewhere;
    const QString target = elsewhere.path(QStringLiteral("target"));
    // The dangling-link row creates no target, so its link points at nothing.
    if (kind == "link" || kind == "hard link")
        writeFile(target, "someone else's file");
    const QMap<QString, QByteArray> targetBefore = folderSnapshot(elsewhere.dir.path());
    TestPlatform platform;
    saveProfile(platform);
    const QByteArray lock = native(lockPath(platform));
    if (kind == "link" || kind == "dangling link")
        QCOMPARE(::symlink(native(target).constData(), lock.constData()), 0);
    else if (kind == "hard link")
        QCOMPARE(::link(native(target).constData(), lock.constData()), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(lockPath(platform)));
    else
        QCOMPARE(::mkfifo(lock.constData(), 0600), 0);
    const QMap<QString, QByteArray> before = folderSnapshot(platform.dir.path());

    Run run = startIn(platform);
    QTRY_VERIFY(run.game->hasEnded());
    QCOMPARE(run.boxes->texts(),
        QStringList { QStringLiteral("Your profile could not be opened: its lock file %1 is not a plain file (a link, a "
                                     "folder or a pipe); remove it. Nothing was changed.")
                          .arg(lockPath(platform)) });
    // The game is destroyed before the snapshot, so any removal or rewrite on exit would show as a
    // difference.
    run = {};
    QCOMPARE(folderSnapshot(platform.dir.path()), before);
    QCOMPARE(folderSnapshot(elsewhere.dir.path()), targetBefore);
}

void TestProfileLock::failuresSayTheirCause_data()
{
    QTest::addColumn<int>("error");
    // `exists` tells `openFailure` whether the lock file was already there. `EACCES` then splits:
    // without the file it means the folder is read-only, with it `NoPermission`.
    QTest::addColumn<bool>("atOpen"); // else at the lock itself
    QTest::addColumn<bool>("exists");
    QTest::addColumn<ProfileLock::Outcome>("outcome");
    QTest::addColumn<QString>("text"); // with {folder} and {lock}

    using O = ProfileLock::Outcome;
    const QString noSpace = QStringLiteral("Your profile could not be opened: the disk holding {folder} is full. Nothing was changed.");
    QTest::newRow("disk full") << ENOSPC << true << false << O::NoSpace << noSpace;
    QTest::newRow("quota full") << EDQUOT << true << false << O::NoSpace << noSpace;
    const QString readOnly = QStringLiteral("Your profile could not be opened: the folder {folder} is read-only. Nothing was changed.");
    QTest::newRow("folder not writable") << EACCES << true << false << O::ReadOnly << readOnly;
    QTest::newRow("read-only file system") << EROFS << true << false << O::ReadOnly << readOnly;
    QTest::newRow("file of another user")
        << EACCES << true << true << O::NoPermission
        << "Your profile could not be opened: its lock file {lock} cannot be opened (no permission). Nothing was changed.";
    QTest::newRow("a link") << ELOOP << true << true << O::NotAFile
                            << "Your profile could not be opened: its lock file {lock} is not a plain file (a link, a "
                               "folder or a pipe); remove it. Nothing was changed.";
    QTest::newRow("disk failing") << EIO << true << true << O::Failed
                                  << "Your profile could not be opened: the disk failed reading or writing its lock "
                                     "file {lock}. Nothing was changed.";
    // Errors without a message of their own fall back to `Failed`, and the text quotes the
    // system's description of the error number.
    QTest::newRow("something else") << ENAMETOOLONG << true << false << O::Failed
                                    << "Your profile could not be opened: its lock file {lock} cannot be used (File name "
                                       "too long). Nothing was changed.";
    // `EWOULDBLOCK` from the lock call means another copy holds it.
    QTest::newRow("held") << EWOULDBLOCK << false << true << O::InUse
                          << "This profile is already in use by another copy of the game. Close that copy first. "
                             "The lock is held on {lock}.";
    QTest::newRow("lock failing") << EIO << false << true << O::Failed
                                  << "Your profile could not be opened: the disk failed reading or writing its lock "
                                     "file {lock}. Nothing was changed.";
    // Said before the game goes on without a lock.
    const QString noLocks = QStringLiteral("The folder {folder} keeps no locks (a network or shared file system?), so the "
                                           "game cannot tell whether another copy uses this profile. Make sure no "
                                           "other copy of the game is running with it: two copies would save over "
                                           "each other.");
    // Each of these three lock-call errors gives `NoLocks`, whose text is a warning given before
    // the game goes on without a lock, not a refusal.
    QTest::newRow("no locks kept") << ENOLCK << false << true << O::NoLocks << noLocks;
    QTest::newRow("locks not supported") << EOPNOTSUPP << false << true << O::NoLocks << noLocks;
    QTest::newRow("no lock call") << ENOSYS << false << true << O::NoLocks << noLocks;
}

void TestProfileLock::failuresSayTheirCause()
{
    QFETCH(int, error);
    QFETCH(bool, atOpen);
    QFETCH(bool, exists);
    QFETCH(ProfileLock::Outcome, outcome);
    QFETCH(QString, text);
    const ProfileLock::Outcome actual = atOpen ? ProfileLock::openFailure(error, exists) : ProfileLock::lockFailure(error);
    QCOMPARE(actual, outcome);

    // A lock that has failed with this error number (a missing folder's lock fails with ENOENT).
    const QString folder = QStringLiteral("/nowhere/kelvex/p");
    // The folder does not exist, so `take` fails with `ENOENT`; this lock supplies only the folder
    // and path, and the row's own error number is passed to `notLocked` separately.
    ProfileLock lock { QDir(folder) };
    QCOMPARE(lock.take(), ProfileLock::Outcome::Failed);
    QCOMPARE(lock.error(), ENOENT);
    const QString words = outcome == ProfileLock::Outcome::NoLocks ? profile_faults::withoutLock(lock.folder())
                                                                   : profile_faults::notLocked(lock, outcome, error);
    // The expected texts spell the lock file as "kelvex.lock" inside the folder.
    text.replace(QStringLiteral("{folder}"), folder).replace(QStringLiteral("{lock}"), folder + QStringLiteral("/kelvex.lock"));
    QCOMPARE(words, text);
}

void TestProfileLock::goneHolderNotNamed()
{
    // A holder that could not write its name over a read-only lock file leaves an older one there.
    QProcess ended;
    ended.start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), QStringLiteral("echo $$") });
    QVERIFY(ended.waitForFinished());
    // The PID of a shell that has already exited, so it names no living local process.
    const qint64 gone = ended.readAllStandardOutput().trimmed().toLongLong();
    const QString here = QSysInfo::machineHostName();
    const QDateTime since = QDateTime::currentDateTimeUtc();
    // A local holder whose process is gone is reported with PID 0, so no message names it; the
    // test's own living PID is kept.
    QCOMPARE(ProfileLock::livingHolder({ gone, here, since }).pid, 0);
    QCOMPARE(ProfileLock::livingHolder({ ::getpid(), here, since }).pid, qint64(::getpid()));
    // Another machine's processes cannot be asked.
    QCOMPARE(ProfileLock::livingHolder({ gone, QStringLiteral("elsewhere"), since }).pid, gone);
}

void TestProfileLock::holderMessages_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("known"); // what the message says of the holder

    // The time is local and converted to UTC for the file; the message turns it back to local and
    // shows only 10:02, dropping the seconds, because the day is today.
    const QDateTime since(QDate::currentDate(), QTime(10, 2, 41));
    const QByteArray today = since.toUTC().toString(Qt::ISODate).toLatin1();
    QTest::newRow("all of it") << "pid 1234\nhost alpha\nsince " + today + '\n'
                               << " (process 1234 on host \"alpha\", since 10:02)";
    // A lock taken on another day also shows its date, in the local zone, as yyyy-MM-dd HH:mm.
    QTest::newRow("another day") << QByteArray("pid 77\nhost b\nsince 2001-02-03T04:05:06Z\n")
                                 << " (process 77 on host \"b\", since "
            + QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC).toLocalTime().toString("yyyy-MM-dd HH:mm") + ")";
    // Missing parts are left out of the parentheses, and an empty or garbage file leaves the
    // parentheses out entirely.
    QTest::newRow("no time") << QByteArray("pid 9\nhost alpha\n") << " (process 9 on host \"alpha\")";
    QTest::newRow("host only") << QByteArray("host alpha\n") << " (on host \"alpha\")";
    // A line cut off without its newline is still read.
    QTest::newRow("cut off while written") << QByteArray("pid 12") << " (process 12)";
    QTest::newRow("empty") << QByteArray() << "";
    // A negative or non-numeric PID, an unreadable `since` and stray bytes yield nothing to show.
    QTest::newRow("garbage") << QByteArray("pid -4\npid x\nsince then\n\x01\xff") << "";
    // The control characters, the tab among them, are dropped and the name is cut to 64
    // characters: "abc" plus 61 x's of the 200.
    QTest::newRow("a host that would break the box")
        << QByteArray("host a\x01\x02" "b\tc") + QByteArray(200, 'x') << " (on host \"abc" + QString(61, 'x') + "\")";
}

void TestProfileLock::holderMessages()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, known);
    const QString expected = QStringLiteral("This profile is already in use by another copy of the game%1. Close that "
                                            "copy first. The lock is held on /p/kelvex.lock.")
                                 .arg(known);
    // `parse` turns the file bytes into a `Holder`, and `inUse` builds the refusal text from it
    // and the lock path.
    QCOMPARE(profile_faults::inUse(ProfileLock::parse(content), QStringLiteral("/p/kelvex.lock")), expected);
    // What a holder writes reads back the same.
    const ProfileLock::Holder holder = ProfileLock::parse(content);
    // `describe` writes what a holder puts in the file; parsing that back must give the same
    // message, so the writer and the reader agree on the layout.
    QCOMPARE(profile_faults::inUse(ProfileLock::parse(ProfileLock::describe(holder)), QStringLiteral("/p/kelvex.lock")),
        expected);
}

// The tests need no GUI. Because the class is declared in this source file, moc output for it is
// included below.
QTEST_GUILESS_MAIN(TestProfileLock)
#include "test_profile_lock.moc"
