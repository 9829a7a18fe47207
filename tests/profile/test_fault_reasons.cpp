// What the archiver says of a job is kept within a bound, however much it prints, and its last
// line goes with the result.

#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Result = ProfileArchiver::Result;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class TestFaultReasons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void archiverWordKept_data();
    void archiverWordKept();
    void floodKeptWithinBound();
};

void TestFaultReasons::archiverWordKept_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("word");

    QTest::newRow("megabytes of lines, then its reason")
        << QByteArray("yes 'kvxdata: filler' | head -c 8000000 >&2\necho 'kvxdata: the last word' >&2\nexit 1")
        << "kvxdata: the last word";
    QTest::newRow("megabytes on standard output after its reason") << QByteArray(
        "echo 'kvxdata: said on standard error' >&2\nyes 'printed on standard output' | head -c 8000000\n"
        "exit 1") << "kvxdata: said on standard error";
    QTest::newRow("one endless line") << QByteArray("head -c 8000000 /dev/zero | tr '\\000' x >&2\nexit 1")
                                      << QString(ProfileArchiver::kLongestMessage - 3, QLatin1Char('x')) + "...";
    QTest::newRow("control characters") << QByteArray("printf 'kvxdata: a\\tb\\033[1mc\\r\\n\\n \\n' >&2\nexit 1")
                                        << "kvxdata: a b [1mc";
    QTest::newRow("nothing said") << QByteArray("exit 1") << QString();
}

void TestFaultReasons::archiverWordKept()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, word);
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("archiver.sh"));
    writeFile(program, "#!/bin/sh\n" + script + "\n");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    KvxdataProcess archiver(program, QDir(dir.path()), 0);
    QSignalSpy extracted(&archiver, &ProfileArchiver::extracted);
    archiver.extract(PlayerArchive::kArchive, PlayerArchive::kPlainFile, QStringLiteral("pw"));
    QTRY_COMPARE_WITH_TIMEOUT(extracted.size(), 1, 20000);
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
    QCOMPARE(kept.size(), KvxdataProcess::kKeptOutput);
    QCOMPARE(KvxdataProcess::lastLine(kept), QStringLiteral("kvxdata: the last word"));
    KvxdataProcess::keepTail(kept, QByteArray(5 * KvxdataProcess::kKeptOutput, 'y'));
    QCOMPARE(kept, QByteArray(KvxdataProcess::kKeptOutput, 'y'));
}

QTEST_GUILESS_MAIN(TestFaultReasons)
#include "test_fault_reasons.moc"
