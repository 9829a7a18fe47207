// Runs the built kvxdata.dat as the game does and checks what it leaves on disk.

#include "crafted_zip.h"
#include "folder_snapshot.h"

#include <archive.h>
#include <archive_entry.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The archiver program every run starts, taken from the KVXDATA_PATH build macro.
const QString kArchiver = QStringLiteral(KVXDATA_PATH);
// The two names the archiver works on in its working folder: the archive, and the player file it
// packs from and restores to.
const QString kArchive = QStringLiteral("player.kvx");
const QString kPlain = QStringLiteral("player.tmp");
// The default password of every helper. verifyOneErrorLine and passwordFromStandardInput check
// that it never shows up in the archiver's output.
const QByteArray kPassword = "Fig3Otter9Mailbox!";

// What one archiver run left behind. If the process never started, the defaults (-1 and CrashExit)
// remain, so succeeded() is false.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;

    bool succeeded() const { return status == QProcess::NormalExit && exitCode == 0; }
};

// Starts the archiver in `folder` and writes `input` to its standard input when one is given. It
// then closes standard input and waits up to 30 seconds. A process that fails to start yields a
// default Run.
Run runArchiver(const QString& folder, const QStringList& args, const std::optional<QByteArray>& input = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(kArchiver, args);
    if (!process.waitForStarted())
        return {};
    if (input)
        process.write(*input);
    // Closed even when there is no input, so an archiver reading a password from standard input
    // sees end of file instead of waiting. The "nothing on stdin" row relies on this.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    return { process.exitCode(), process.exitStatus(), process.readAllStandardOutput(),
        process.readAllStandardError() };
}

// The password joined to -p as one argument. A bare "-p" makes the archiver read the password from
// standard input instead, as passwordFromStandardInput shows.
QString passwordArg(const QByteArray& password = kPassword) { return "-p" + QString::fromUtf8(password); }

// Packs player.tmp into player.kvx. On success the archiver deletes the added file. It refuses the
// same line without -df with exit code 2.
QStringList addArgs(const QByteArray& password = kPassword)
{
    return { "a", passwordArg(password), "-df", kArchive, kPlain };
}

// Extracts player.kvx into the working folder and keeps the archive.
QStringList extractArgs(const QByteArray& password = kPassword) { return { "e", passwordArg(password), kArchive }; }

// QVERIFY2 and QCOMPARE only return from this helper when they fail. The calling test goes on, but
// QTest has already recorded the failure.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives an empty array for a missing or unreadable file, so a comparison with the expected content
// fails instead of throwing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each byte comes from bounded(256), so it is uniform over 0..255. The result barely compresses
// and may hold CR, LF and NUL.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// The six details and ten side-deck slots, the least the archiver packs.
const QByteArray kFixedLines = "Ann\r\n127.0.0.1\r\n200\r\n0\r\n0\r\n0\r\n" + QByteArray("p1\r\n").repeated(10);

// A whole profile whose collection is `collection` as one last line; the archiver looks no further
// than the line ends, so the line may hold any bytes.
QByteArray wholeProfile(const QByteArray& collection = {})
{
    // Without a collection the profile is just the fixed lines, so an empty collection never adds
    // an empty last line.
    return collection.isEmpty() ? kFixedLines : kFixedLines + collection + "\r\n";
}

QByteArray profileOfSize(qsizetype size)
{
    // Pads the collection so the whole profile is exactly `size` bytes: 70 fixed bytes, then `size
    // - 72` 'p' bytes, then CRLF. For example, size 100 gives 28 'p's and 100 bytes in all.
    return wholeProfile(QByteArray(size - kFixedLines.size() - 2, 'p'));
}

QStringList partFiles(const QString& folder)
{
    // Matches the archiver's temporaries. Hidden is needed because the names start with a dot.
    // System also lists broken links, such as a planted link whose target is gone.
    return QDir(folder).entryList({ ".kvxdata-*.part" }, QDir::AllEntries | QDir::Hidden | QDir::System);
}

// The contract every refusing run keeps. The process exits normally with a nonzero code. Standard
// error holds exactly one line, ended by a newline, starting with "kvxdata: " and without the
// password. Standard output stays empty.
void verifyOneErrorLine(const Run& run)
{
    QCOMPARE(run.status, QProcess::NormalExit);
    QVERIFY2(run.exitCode != 0, run.err.constData());
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
    QVERIFY(run.err.startsWith("kvxdata: "));
    QVERIFY(!run.err.contains(kPassword));
    QVERIFY(run.out.isEmpty());
}

// Extracts a copy of `archive` elsewhere; the member's bytes, or nullopt if extraction failed.
std::optional<QByteArray> extractedCopy(const QString& archive, const QString& member = kPlain)
{
    // The extraction runs in a scratch folder, so the folder under test keeps its snapshot and
    // part files for later checks. The scratch folder goes away on return.
    QTemporaryDir scratch;
    if (!QFile::copy(archive, scratch.filePath(kArchive)))
        return std::nullopt;
    // Always extracts with the default password, so every archive checked here must have been made
    // with it.
    if (!runArchiver(scratch.path(), extractArgs()).succeeded())
        return std::nullopt;
    QFile file(scratch.filePath(member));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// An archive made by the archiver from `content`, in `folder`.
void makeArchive(const QString& folder, const QByteArray& content)
{
    writeFile(QDir(folder).filePath(kPlain), content);
    const Run run = runArchiver(folder, addArgs());
    QVERIFY2(run.succeeded(), run.err.constData());
}

// The ways applyDamage spoils an archive file in place.
enum class Damage { None, FlipMiddle, TruncateHalf, DropLastByte, NotZip };

void applyDamage(const QString& path, Damage how)
{
    QByteArray bytes = readFile(path);
    switch (how) {
    case Damage::None:
        return;
    case Damage::FlipMiddle:
        // XORs the eight bytes starting at the midpoint with 0x5a. For a 1000-byte archive that is
        // bytes 500 to 507.
        for (qsizetype i = bytes.size() / 2; i < bytes.size() / 2 + 8; ++i)
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
        break;
    case Damage::TruncateHalf:
        bytes.truncate(bytes.size() / 2);
        break;
    case Damage::DropLastByte:
        bytes.chop(1);
        break;
    case Damage::NotZip:
        // Replaces the whole file with text that has no zip structure at all.
        bytes = "this is not an archive\n";
        break;
    }
    // Damage::None returns before this write, so in that case the file is not rewritten.
    writeFile(path, bytes);
}

} // namespace

// Lets the Damage and std::optional<QByteArray> columns be carried in QTest data rows.
Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

class TestArchiver : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each *_data slot fills the rows that its same-named test fetches by column name.
    void roundTripKeepsBytesAndTime_data();
    void roundTripKeepsBytesAndTime();
    void archiveIsAes256Encrypted();
    void passwordFromStandardInput_data();
    void passwordFromStandardInput();
    void failuresTouchNothing_data();
    void failuresTouchNothing();
    void badCommandLinesTouchNothing_data();
    void badCommandLinesTouchNothing();
    void craftedArchivesRefused_data();
    void craftedArchivesRefused();
    void largestMemberExtracts();
    void flippedBitsNeverPassUnnoticed();
    void addRefusesOddFiles_data();
    void addRefusesOddFiles();
    void addNeverWritesThroughLinks();
    void unsafeMembersRefused_data();
    void unsafeMembersRefused();
    void leftoversRemovedByNextRun_data();
    void leftoversRemovedByNextRun();
    void killedAddNeverLosesBoth();
    void addRefusesPartProfiles_data();
    void addRefusesPartProfiles();
    void exitStatusSaysWhy_data();
    void exitStatusSaysWhy();
};

void TestArchiver::roundTripKeepsBytesAndTime_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");

    QTest::newRow("profile without a collection") << kArchive << kPlain << wholeProfile();
    QTest::newRow("large, any bytes") << kArchive << kPlain << wholeProfile(randomBytes(300 * 1024));
    // This content holds a NUL byte, hence the explicit length of 11. It also runs under an
    // archive name other than player.kvx.
    QTest::newRow("other archive name") << "backup.zip" << kPlain << wholeProfile(QByteArray("other\0names", 11));
}

void TestArchiver::roundTripKeepsBytesAndTime()
{
    QFETCH(QString, archive);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);

    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    writeFile(path, content);
    // An odd second: the zip's own DOS time only keeps even ones.
    const QDateTime modified(QDate(2001, 2, 3), QTime(4, 5, 7), Qt::UTC);
    {
        // The block closes the handle, keeping the set time, before the archiver opens the file.
        QFile handle(path);
        QVERIFY(handle.open(QIODevice::ReadWrite));
        QVERIFY(handle.setFileTime(modified, QFileDevice::FileModificationTime));
    }

    // Uses the row's names instead of addArgs(), so the other archive name gets tested.
    const Run add = runArchiver(dir.path(), { "a", passwordArg(), "-df", archive, file });
    QVERIFY2(add.succeeded(), add.err.constData());
    // A successful run writes nothing to standard error.
    QVERIFY(add.err.isEmpty());
    QVERIFY2(!QFile::exists(path), "the added file must be deleted");
    QVERIFY(QFile::exists(dir.filePath(archive)));
    QCOMPARE(partFiles(dir.path()), QStringList());

    const Run extract = runArchiver(dir.path(), { "e", passwordArg(), archive });
    QVERIFY2(extract.succeeded(), extract.err.constData());
    QCOMPARE(readFile(path), content);
    // The restored time must keep its odd second, which the zip's DOS time field alone could not
    // carry.
    QCOMPARE(QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toUTC(), modified);
    QVERIFY2(QFile::exists(dir.filePath(archive)), "extracting keeps the archive");
    // Neither half of the round trip leaves a temporary behind.
    QCOMPARE(partFiles(dir.path()), QStringList());
}

void TestArchiver::archiveIsAes256Encrypted()
{
    QTemporaryDir dir;
    // Incompressible, so an unencrypted zip would hold it verbatim.
    const QByteArray content = wholeProfile(randomBytes(64 * 1024));
    makeArchive(dir.path(), content);
    const QByteArray stored = readFile(dir.filePath(kArchive));

    QVERIFY(!stored.isEmpty());
    // A 32-byte slice from the middle of the random content must not appear anywhere in the
    // archive.
    QVERIFY(!stored.contains(content.mid(content.size() / 2, 32)));
    QVERIFY(!stored.contains(kPassword));
    // WinZip AES: method 99 with its extra field, vendor "AE", strength 3 = 256 bits.
    QCOMPARE(stored.mid(8, 2), QByteArray("\x63\x00", 2));
    QVERIFY(stored.contains(QByteArray("\x01\x99\x07\x00", 4)));
    const qsizetype aes = stored.indexOf(QByteArray("\x01\x99\x07\x00", 4));
    // `aes` is where the AES extra field begins. Six bytes on, past its ID, size and vendor
    // version, come the vendor ID and the strength byte.
    QCOMPARE(stored.mid(aes + 6, 3), QByteArray("AE\x03"));
}

void TestArchiver::passwordFromStandardInput_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("addReadsStdin");

    // Reading from standard input takes a password ended by LF, by CRLF or by nothing at all.
    QTest::newRow("add, line with \\n") << kPassword + "\n" << true;
    QTest::newRow("add, line with \\r\\n") << kPassword + "\r\n" << true;
    QTest::newRow("add, no line ending") << kPassword << true;
    QTest::newRow("extract, line with \\n") << kPassword + "\n" << false;
    // Only the first line is the password; whatever follows the first newline is ignored.
    QTest::newRow("extract, only the first line counts") << kPassword + "\nmore\n" << false;
}

void TestArchiver::passwordFromStandardInput()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, addReadsStdin);

    QTemporaryDir dir;
    writeFile(dir.filePath(kPlain), wholeProfile("from stdin"));
    // The other half of the round trip passes the password inline, so both must agree on it.
    const QStringList add = addReadsStdin ? QStringList { "a", "-p", "-df", kArchive, kPlain } : addArgs();
    const QStringList extract = addReadsStdin ? extractArgs() : QStringList { "e", "-p", kArchive };

    // Both runs receive the same input, but only the one with a bare -p takes its password from
    // there.
    const Run added = runArchiver(dir.path(), add, input);
    QVERIFY2(added.succeeded(), added.err.constData());
    QVERIFY(!QFile::exists(dir.filePath(kPlain)));
    const Run extracted = runArchiver(dir.path(), extract, input);
    QVERIFY2(extracted.succeeded(), extracted.err.constData());
    QCOMPARE(readFile(dir.filePath(kPlain)), wholeProfile("from stdin"));
    // No stream of either run may echo the password.
    QVERIFY(!(added.out + added.err + extracted.out + extracted.err).contains(kPassword));
}

void TestArchiver::failuresTouchNothing_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<std::optional<QByteArray>>("input");
    QTest::addColumn<bool>("plainFileThere");
    QTest::addColumn<int>("exitCode"); // the game words its message from it

    // `none` leaves standard input empty and closed. Rows with an inline password never need it.
    const std::optional<QByteArray> none;
    // A wrong password exits with 7. Case matters, so even the lowercased password is wrong.
    QTest::newRow("wrong password") << extractArgs("wrong") << Damage::None << none << true << 7;
    QTest::newRow("password differs in case") << extractArgs(kPassword.toLower()) << Damage::None << none << true
                                              << 7;
    QTest::newRow("wrong password on stdin")
        << QStringList { "e", "-p", kArchive } << Damage::None << std::optional<QByteArray>("wrong\n") << true << 7;
    QTest::newRow("empty password on stdin")
        << QStringList { "e", "-p", kArchive } << Damage::None << std::optional<QByteArray>("\n") << true << 7;
    // Add refuses an empty password with the same code 7 that extract uses.
    QTest::newRow("empty password to add")
        << QStringList { "a", "-p", "-df", kArchive, kPlain } << Damage::None << std::optional<QByteArray>("\n")
        << true << 7;
    // Input that is present but empty reaches end of file before any line. That exits with 1, not
    // 7.
    QTest::newRow("nothing on stdin") << QStringList { "e", "-p", kArchive } << Damage::None
                                      << std::optional<QByteArray>("") << true << 1;
    // Flipped, cut or replaced archive bytes, and a missing archive, all exit with 1.
    QTest::newRow("bytes flipped in the middle") << extractArgs() << Damage::FlipMiddle << none << true << 1;
    QTest::newRow("truncated to half") << extractArgs() << Damage::TruncateHalf << none << true << 1;
    QTest::newRow("last byte missing") << extractArgs() << Damage::DropLastByte << none << true << 1;
    QTest::newRow("not a zip") << extractArgs() << Damage::NotZip << none << true << 1;
    QTest::newRow("missing archive") << QStringList { "e", passwordArg(), "absent.kvx" } << Damage::None << none
                                     << true << 1;
    // Reading a process's memory at address 0 fails with EIO: a disk error without a disk.
    QTest::newRow("input/output error reading the archive")
        << QStringList { "e", passwordArg(), "/proc/self/mem" } << Damage::None << none << true << 8;
    // Add with no player file exits with 6. `plainFileThere` is false so that no player file is
    // written first.
    QTest::newRow("missing file to add") << addArgs() << Damage::None << none << false << 6;
    // The archive may not be the file to add, even when the same name is spelled another way.
    QTest::newRow("archive is the file to add")
        << QStringList { "a", passwordArg(), "-df", kPlain, kPlain } << Damage::None << none << true << 1;
    QTest::newRow("archive names the file to add another way")
        << QStringList { "a", passwordArg(), "-df", "./" + kPlain, kPlain } << Damage::None << none << true << 1;
    // A folder, or any name but the player file, is refused as the file to add.
    QTest::newRow("file to add is a folder")
        << QStringList { "a", passwordArg(), "-df", kArchive, "." } << Damage::None << none << true << 1;
    QTest::newRow("file to add is not the player file")
        << QStringList { "a", passwordArg(), "-df", kArchive, "settings.ini" } << Damage::None << none << true << 1;
}

void TestArchiver::failuresTouchNothing()
{
    QFETCH(QStringList, args);
    QFETCH(Damage, damage);
    QFETCH(std::optional<QByteArray>, input);
    QFETCH(bool, plainFileThere);
    QFETCH(int, exitCode);

    QTemporaryDir dir;
    makeArchive(dir.path(), wholeProfile(randomBytes(16 * 1024)));
    applyDamage(dir.filePath(kArchive), damage);
    // Stands for an unsaved player file, which a failing run must neither overwrite nor delete.
    if (plainFileThere)
        writeFile(dir.filePath(kPlain), "unsaved work");
    const QMap<QString, QByteArray> before = folderSnapshot(dir.path());

    const Run run = runArchiver(dir.path(), args, input);
    verifyOneErrorLine(run);
    QCOMPARE(run.exitCode, exitCode);
    // The snapshot is taken after the damage and the player file are in place. After the run it
    // must match exactly, so a failure changed nothing in the folder.
    QCOMPARE(folderSnapshot(dir.path()), before);
}

void TestArchiver::badCommandLinesTouchNothing_data()
{
    QTest::addColumn<QStringList>("args");

    const QString p = passwordArg();
    // Each row breaks the exact grammar. The verb must be a lowercase "e" or "a". -p with its
    // password comes right after the verb, and for "a" -df comes next. Then comes exactly the
    // archive, plus one file for "a", and none of these may be empty.
    QTest::newRow("nothing") << QStringList {};
    QTest::newRow("unknown verb") << QStringList { "x", p, kArchive };
    QTest::newRow("verb in capitals") << QStringList { "E", p, kArchive };
    QTest::newRow("e without archive") << QStringList { "e", p };
    QTest::newRow("e with an extra argument") << QStringList { "e", p, kArchive, kPlain };
    // Without -p the bare password is not taken as one, so this row is a bad command line.
    QTest::newRow("e without -p") << QStringList { "e", kPassword, kArchive };
    QTest::newRow("e with -p after the archive") << QStringList { "e", kArchive, p };
    QTest::newRow("e with empty archive name") << QStringList { "e", p, "" };
    QTest::newRow("a without -df") << QStringList { "a", p, kArchive, kPlain };
    QTest::newRow("a with -d") << QStringList { "a", p, "-d", kArchive, kPlain };
    QTest::newRow("a with flags swapped") << QStringList { "a", "-df", p, kArchive, kPlain };
    QTest::newRow("a without file") << QStringList { "a", p, "-df", kArchive };
    QTest::newRow("a with two files") << QStringList { "a", p, "-df", kArchive, kPlain, "more.tmp" };
    QTest::newRow("a with empty file name") << QStringList { "a", p, "-df", kArchive, "" };
}

void TestArchiver::badCommandLinesTouchNothing()
{
    QFETCH(QStringList, args);

    QTemporaryDir dir;
    makeArchive(dir.path(), wholeProfile("saved"));
    writeFile(dir.filePath(kPlain), "unsaved work");
    // Even a stale temporary stays: a command line that is not understood does nothing at all.
    writeFile(dir.filePath(".kvxdata-player.kvx.part"), "stale");
    const QMap<QString, QByteArray> before = folderSnapshot(dir.path());

    // A valid password waits on standard input, so no row fails for lack of one.
    const Run run = runArchiver(dir.path(), args, kPassword + "\n");
    verifyOneErrorLine(run);
    // Every command line that is not understood ends with exit code 2.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(folderSnapshot(dir.path()), before);
}

void TestArchiver::craftedArchivesRefused_data()
{
    QTest::addColumn<QList<Member>>("members");
    QTest::addColumn<bool>("encrypted");

    const QByteArray plain = kPlain.toUtf8();
    // These zips come from writeCraftedZip, not from the archiver. The members are named after the
    // program or archiver, are near misses of the player file, sit inside a folder or are missing
    // entirely.
    QTest::newRow("the archiver's name") << QList<Member> { { "kvxdata.dat" } } << true;
    QTest::newRow("the program's name") << QList<Member> { { "kelvex" } } << true;
    QTest::newRow("player file, then the archiver")
        << QList<Member> { { plain, AE_IFREG, "fresh" }, { "kvxdata.dat", AE_IFREG, "evil" } } << true;
    QTest::newRow("the program, then the player file")
        << QList<Member> { { "kelvex", AE_IFREG, "evil" }, { plain, AE_IFREG, "fresh" } } << true;
    QTest::newRow("damaged name") << QList<Member> { { "plqyer.tmp" } } << true;
    QTest::newRow("player file in a folder") << QList<Member> { { "sub/" + plain } } << true;
    QTest::newRow("no member at all") << QList<Member> {} << true;
    // A correct player member stored without encryption is still refused.
    QTest::newRow("without encryption") << QList<Member> { { plain, AE_IFREG, "fresh" } } << false;
    // One byte past 16 MiB, the largest member that largestMemberExtracts shows still extracts.
    QTest::newRow("one byte over 16 MiB")
        << QList<Member> { { plain, AE_IFREG, QByteArray(16 * 1024 * 1024 + 1, 'p') } } << true;
    // 17 × 512 Ki CRLF pairs of two bytes each make 17 MiB, which is over the limit even though
    // the member holds only line endings.
    QTest::newRow("17 MiB of line endings")
        << QList<Member> { { plain, AE_IFREG, QByteArray("\r\n").repeated(17 * 512 * 1024) } } << true;
}

void TestArchiver::craftedArchivesRefused()
{
    QFETCH(QList<Member>, members);
    QFETCH(bool, encrypted);

    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir("work"));
    const QString work = root.filePath("work");
    QVERIFY(writeCraftedZip(QDir(work).filePath(kArchive), members, encrypted));
    // A file named like the archiver sits in the working folder, so a member that overwrote it
    // would change the snapshot.
    writeFile(QDir(work).filePath("kvxdata.dat"), "the real archiver");
    const QMap<QString, QByteArray> before = folderSnapshot(work);

    // Any password: an archive without encryption opens under every one.
    for (const QByteArray& password : { kPassword, QByteArray("guess") }) {
        const Run run = runArchiver(work, extractArgs(password));
        verifyOneErrorLine(run);
        QCOMPARE(folderSnapshot(work), before);
    }
    // Nothing but work may exist in the root, so no member was written outside the working folder.
    QCOMPARE(
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { "work" });
}

void TestArchiver::largestMemberExtracts()
{
    QTemporaryDir dir;
    // Exactly 16 MiB, the largest profile accepted, survives a round trip byte for byte.
    const QByteArray content = profileOfSize(16 * 1024 * 1024);
    makeArchive(dir.path(), content);
    const Run run = runArchiver(dir.path(), extractArgs());
    QVERIFY2(run.succeeded(), run.err.constData());
    QCOMPARE(readFile(dir.filePath(kPlain)), content);

    // One byte more is never packed, so the archiver never makes an archive it would refuse.
    writeFile(dir.filePath(kPlain), profileOfSize(content.size() + 1));
    const QMap<QString, QByteArray> before = folderSnapshot(dir.path());
    // The refusal must leave both the old archive and the player file as they were.
    verifyOneErrorLine(runArchiver(dir.path(), addArgs()));
    QCOMPARE(folderSnapshot(dir.path()), before);
}

// Every byte of a real archive, one bit flipped at a time: the player file comes out
// exactly as it went in, or the archiver says no and leaves the folder alone.
void TestArchiver::flippedBitsNeverPassUnnoticed()
{
    const QByteArray content = wholeProfile("p3");
    QTemporaryDir source;
    makeArchive(source.path(), content);
    const QByteArray good = readFile(source.filePath(kArchive));
    QVERIFY(!good.isEmpty());

    int refused = 0;
    for (qsizetype i = 0; i < good.size(); ++i) {
        QTemporaryDir dir;
        QByteArray bytes = good;
        // Flips bit i % 8 of byte i, so the bit positions rotate across the archive. For example,
        // byte 10 flips bit 2.
        bytes[i] = static_cast<char>(bytes[i] ^ (1 << (i % 8)));
        writeFile(dir.filePath(kArchive), bytes);
        const QMap<QString, QByteArray> before = folderSnapshot(dir.path());

        const Run run = runArchiver(dir.path(), extractArgs());
        const QByteArray where = QByteArray::number(i) + ": " + run.err;
        if (run.succeeded()) {
            // A run that still succeeds must return exactly the original content.
            QVERIFY2(readFile(dir.filePath(kPlain)) == content, where.constData());
        } else {
            ++refused;
            QVERIFY2(run.status == QProcess::NormalExit && run.err.startsWith("kvxdata: "), where.constData());
            // A refused flip still keeps the single-failure rules: a normal exit, the "kvxdata: "
            // prefix and an unchanged folder.
            QVERIFY2(folderSnapshot(dir.path()) == before, where.constData());
        }
    }
    // Most of an archive is checked content; a loop that refused nothing proved nothing.
    QVERIFY(refused > good.size() / 2);
}

void TestArchiver::addRefusesOddFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("symbolic link to a file") << "link";
    QTest::newRow("empty file") << "empty";
}

void TestArchiver::addRefusesOddFiles()
{
    QFETCH(QString, kind);

    QTemporaryDir dir;
    makeArchive(dir.path(), wholeProfile("saved"));
    // encodeName turns the path into the local 8-bit form that mkfifo takes.
    const QByteArray plain = QFile::encodeName(dir.filePath(kPlain));
    if (kind == "fifo") {
        // A FIFO named as the player file must be refused by add.
        QCOMPARE(::mkfifo(plain.constData(), 0600), 0);
    } else if (kind == "link") {
        writeFile(dir.filePath("elsewhere"), "not the profile");
        // A player file that links to another file must be refused, not followed.
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath(kPlain)));
    } else {
        // An empty player file is refused as well.
        writeFile(dir.filePath(kPlain), {});
    }
    const QMap<QString, QByteArray> before = folderSnapshot(dir.path());

    const Run run = runArchiver(dir.path(), addArgs());
    verifyOneErrorLine(run);
    QCOMPARE(folderSnapshot(dir.path()), before);
    // The link must stay a link, neither removed nor replaced by a copy. The other kinds must not
    // become links.
    QVERIFY(QFileInfo(dir.filePath(kPlain)).isSymLink() == (kind == "link"));
}

// Links planted at the archive and at every temporary name the archiver ever used
// are replaced or left alone, never written through.
void TestArchiver::addNeverWritesThroughLinks()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir("work"));
    const QDir work(root.filePath("work"));
    writeFile(root.filePath("victim"), "must stay");
    // Links at both temporary names point out of the working folder to `victim`.
    for (const QString& name :
        { QStringLiteral(".kvxdata-player.kvx.part"), QStringLiteral(".kvxdata-player.tmp.part") })
        QVERIFY(QFile::link(root.filePath("victim"), work.filePath(name)));
    // The archive name itself is a link to `victim`. The add must replace the link rather than
    // write through it.
    QVERIFY(QFile::link(root.filePath("victim"), work.filePath(kArchive)));
    writeFile(work.filePath(kPlain), wholeProfile());

    const Run run = runArchiver(work.path(), addArgs());
    QVERIFY2(run.succeeded(), run.err.constData());
    QCOMPARE(readFile(root.filePath("victim")), QByteArray("must stay"));
    QVERIFY(!QFileInfo(work.filePath(kArchive)).isSymLink());
    // The new archive must extract back to the profile that was written into work.
    QCOMPARE(extractedCopy(work.filePath(kArchive)), std::optional<QByteArray>(wholeProfile()));
}

void TestArchiver::unsafeMembersRefused_data()
{
    QTest::addColumn<QList<Member>>("members");
    QTest::addColumn<QString>("mustNotExist");

    // Relative to the folder above the working one, which the archiver must never reach.
    QTest::newRow("parent folder") << QList<Member> { { "../evil" } } << "evil";
    // The test body swaps @ABS@ for the root path, making an absolute name that points outside
    // work.
    QTest::newRow("absolute path") << QList<Member> { { "@ABS@/outside" } } << "outside";
    QTest::newRow("into a sub folder") << QList<Member> { { "sub/file" } } << "work/sub";
    QTest::newRow("backslash") << QList<Member> { { "..\\evil" } } << "evil";
    // An empty mustNotExist skips only the existence check. The snapshot and the root listing
    // still apply.
    QTest::newRow("dot dot") << QList<Member> { { ".." } } << "";
    QTest::newRow("symbolic link") << QList<Member> { { "link", AE_IFLNK, "/etc/passwd" } } << "work/link";
    QTest::newRow("folder") << QList<Member> { { "dir/", AE_IFDIR } } << "work/dir";
    QTest::newRow("named like a temporary") << QList<Member> { { ".kvxdata-player.tmp.part" } } << "";
    // The player file stored twice is refused, not extracted twice.
    QTest::newRow("stored twice") << QList<Member> { { kPlain.toUtf8(), AE_IFREG, "a" }, { kPlain.toUtf8() } } << "";
    // A safe first member must not be written either, so the refusal comes before any member lands
    // on disk.
    QTest::newRow("safe member before an unsafe one")
        << QList<Member> { { kPlain.toUtf8(), AE_IFREG, "fresh" }, { "../evil" } } << "evil";
}

void TestArchiver::unsafeMembersRefused()
{
    QFETCH(QList<Member>, members);
    QFETCH(QString, mustNotExist);

    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir("work"));
    const QString work = root.filePath("work");
    // encodeName gives the root path as bytes, ready to splice into the member name.
    for (Member& member : members)
        member.name.replace("@ABS@", QFile::encodeName(root.path()));
    QVERIFY(writeCraftedZip(QDir(work).filePath(kArchive), members));
    writeFile(QDir(work).filePath(kPlain), "unsaved work");
    const QMap<QString, QByteArray> before = folderSnapshot(work);

    const Run run = runArchiver(work, extractArgs());
    verifyOneErrorLine(run);
    QCOMPARE(folderSnapshot(work), before);
    if (!mustNotExist.isEmpty())
        QVERIFY2(!QFileInfo::exists(root.filePath(mustNotExist)), qPrintable(mustNotExist));
    QCOMPARE(
        QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { "work" });
}

void TestArchiver::leftoversRemovedByNextRun_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("succeeds");

    QTest::newRow("add") << addArgs() << true;
    QTest::newRow("extract") << extractArgs() << true;
    // Even an extract that fails on its password removes stale temporaries.
    QTest::newRow("extract with wrong password") << extractArgs("wrong") << false;
}

void TestArchiver::leftoversRemovedByNextRun()
{
    QFETCH(QStringList, args);
    QFETCH(bool, succeeds);

    QTemporaryDir dir;
    makeArchive(dir.path(), wholeProfile("saved"));
    writeFile(dir.filePath(kPlain), wholeProfile("unsaved work"));
    writeFile(dir.filePath(".kvxdata-player.kvx.part"), "half an archive");
    writeFile(dir.filePath(".kvxdata-player.tmp.part"), "half a file");
    // Only the archiver's own temporaries go.
    writeFile(dir.filePath(".kvxdata-notes.txt"), "keep");
    writeFile(dir.filePath("mine.part"), "keep");

    const Run run = runArchiver(dir.path(), args);
    QCOMPARE(run.succeeded(), succeeds);
    // Both stale .part files are gone, whether the run succeeded or failed.
    QCOMPARE(partFiles(dir.path()), QStringList());
    QCOMPARE(readFile(dir.filePath(".kvxdata-notes.txt")), QByteArray("keep"));
    QCOMPARE(readFile(dir.filePath("mine.part")), QByteArray("keep"));
}

void TestArchiver::killedAddNeverLosesBoth()
{
    const QByteArray oldContent = wholeProfile("the last saved profile");
    const QByteArray newContent = wholeProfile(randomBytes(2 * 1024 * 1024));
    int killedBeforeReplacing = 0;

    // Kill moments spread over a whole run on this machine, so some land near the end.
    qint64 fullRun = 0;
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(kPlain), newContent);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(runArchiver(dir.path(), addArgs()).succeeded());
        fullRun = timer.elapsed();
    }
    // Kill times reach 120% of one measured full run, and at least 20 ms. For example, a 500 ms
    // run gives kill times from 0 to 600 ms.
    const int latestKill = static_cast<int>(std::max<qint64>(20, fullRun * 6 / 5));

    for (int round = 0; round < 30; ++round) {
        QTemporaryDir dir;
        makeArchive(dir.path(), oldContent);
        writeFile(dir.filePath(kPlain), newContent);

        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(kArchiver, addArgs());
        QVERIFY(process.waitForStarted());
        // bounded(latestKill + 1) includes latestKill itself as a possible sleep.
        QThread::msleep(QRandomGenerator::global()->bounded(latestKill + 1));
        process.kill();
        process.waitForFinished();

        // Wherever the kill landed, the archive must still extract: old or new, never half
        // written.
        const std::optional<QByteArray> archived = extractedCopy(dir.filePath(kArchive));
        QVERIFY2(archived, "the archive must always extract");
        if (*archived == oldContent) {
            ++killedBeforeReplacing;
            // With the old archive still in place, the player file must still hold the new
            // content. Had it been deleted before the archive was replaced, both would be lost.
            QVERIFY2(readFile(dir.filePath(kPlain)) == newContent, "old archive and the new content lost");
        } else {
            // Otherwise the replacement is complete and the archive must hold exactly the new
            // content.
            QVERIFY2(*archived == newContent, "the archive holds neither the old nor the new content");
        }
    }
    // Most kills land before the archive is replaced; otherwise the loop proved little.
    QVERIFY(killedBeforeReplacing > 0);
}

// What a full disk leaves of a player.tmp is never packed over the last good archive.
void TestArchiver::addRefusesPartProfiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("packed");

    QTest::newRow("whole, no collection") << wholeProfile() << true;
    QTest::newRow("whole, with a collection") << wholeProfile("m3") << true;
    // Each refused row is a cut profile. A whole one is six detail lines and ten side-deck lines,
    // with an optional collection line after them, each ended by CRLF.
    QTest::newRow("one byte") << QByteArray("A") << false;
    QTest::newRow("cut in the details") << wholeProfile().left(12) << false;
    QTest::newRow("cut in the side deck") << wholeProfile().left(wholeProfile().size() - 8) << false;
    QTest::newRow("cut in the last line ending") << wholeProfile("m3").chopped(1) << false;
    QTest::newRow("cut in the last line") << wholeProfile("m3").chopped(3) << false;
    // Sixteen lines is the right count, but LF alone does not count as a line end.
    QTest::newRow("sixteen lines ended by LF only") << QByteArray("x\n").repeated(16) << false;
}

void TestArchiver::addRefusesPartProfiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, packed);

    QTemporaryDir dir;
    makeArchive(dir.path(), wholeProfile("the last good profile"));
    writeFile(dir.filePath(kPlain), content);
    const QMap<QString, QByteArray> before = folderSnapshot(dir.path());

    const Run run = runArchiver(dir.path(), addArgs());
    if (packed) {
        QVERIFY2(run.succeeded(), run.err.constData());
        QCOMPARE(extractedCopy(dir.filePath(kArchive)), std::optional<QByteArray>(content));
        // Only a whole profile replaces the last good archive. Every other row must leave the
        // folder untouched.
        return;
    }
    verifyOneErrorLine(run);
    // A cut profile is refused with exit code 1.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(folderSnapshot(dir.path()), before);
}

// The game words its messages from the exit status: 1 refused, 3 no space, 4 not writable, 7 wrong password.
void TestArchiver::exitStatusSaysWhy_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("sizeLimit"); // bytes a file may grow to; 0 for none
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("wrong password") << extractArgs("wrong") << 0 << false << 7;
    QTest::newRow("add, the archive over the size limit") << addArgs() << 2000 << false << 3;
    QTest::newRow("extract, the player file over the size limit") << extractArgs() << 2000 << false << 3;
    QTest::newRow("add, read-only folder") << addArgs() << 0 << true << 4;
    QTest::newRow("extract, read-only folder") << extractArgs() << 0 << true << 4;
}

void TestArchiver::exitStatusSaysWhy()
{
    QFETCH(QStringList, args);
    QFETCH(int, sizeLimit);
    QFETCH(bool, readOnlyFolder);
    QFETCH(int, exitCode);
    if (readOnlyFolder && ::geteuid() == 0)
        QSKIP("root writes into a read-only folder");

    QTemporaryDir dir;
    // Bytes that do not compress: archive and player file alike pass the limit.
    makeArchive(dir.path(), wholeProfile(randomBytes(8 * 1024)));
    // makeArchive's -df has already deleted the player file. A removal that fails because the file
    // is absent therefore still passes.
    if (args.first() == "a")
        writeFile(dir.filePath(kPlain), wholeProfile(randomBytes(8 * 1024)));
    else
        QVERIFY(QFile::remove(dir.filePath(kPlain)) || !QFile::exists(dir.filePath(kPlain)));
    const QMap<QString, QByteArray> before = folderSnapshot(dir.path());
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));

    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The modifier runs in the child before the archiver starts, so only the archiver gets the
    // RLIMIT_FSIZE cap. Its writes past 2000 bytes then fail the way they would on a full disk.
    process.setChildProcessModifier([sizeLimit] {
        if (sizeLimit > 0) {
            const rlimit limit { rlim_t(sizeLimit), rlim_t(sizeLimit) };
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    });
    process.start(kArchiver, args);
    QVERIFY(process.waitForStarted());
    // A password line is also given on standard input, even though the arguments already pass it
    // inline.
    process.write(kPassword + "\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    // Write permission comes back before the checks, so QTemporaryDir can delete the folder's
    // contents at the end.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const Run run { process.exitCode(), process.exitStatus(), process.readAllStandardOutput(),
        process.readAllStandardError() };
    verifyOneErrorLine(run);
    QCOMPARE(run.exitCode, exitCode);
    // Whether it is out of space or out of permission, the failing run leaves the folder exactly
    // as snapshot.
    QCOMPARE(folderSnapshot(dir.path()), before);
}

// Runs every test slot under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestArchiver)
#include "test_archiver.moc"
