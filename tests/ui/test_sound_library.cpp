#include "app/program_files.h"
#include "ui/loaded_sound_player.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

// The sound library as the program loads it: found beside the program in the build tree, loaded
// after the first paint or at the first sound, and silent when it cannot be loaded.
class TestSoundLibrary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void playsThroughTheBuiltLibrary();
    void loadsAfterTheFirstPaint();
    void unloadableLibraryIsSilent_data();
    void unloadableLibraryIsSilent();
};

namespace {

ProgramFiles builtFiles() { return ProgramFiles::besidePrograms(qEnvironmentVariable("KELVEX_GAME_DIR")); }

} // namespace

void TestSoundLibrary::playsThroughTheBuiltLibrary()
{
    const ProgramFiles files = builtFiles();
    QVERIFY2(QFile::exists(files.soundLibrary), qPrintable(files.soundLibrary));
    LoadedSoundPlayer player(files.soundLibrary, files.sounds);
    // A volume set before the library is there is handed on once it is.
    player.setVolume(0.0);
    QVERIFY(!player.isLoaded());

    player.play(QStringLiteral("click.wav"));
    QVERIFY2(player.isLoaded(), qPrintable(player.loadError()));
    QCOMPARE(player.lastPlayed(), QStringLiteral("click.wav"));
    player.play(QStringLiteral("nothing.wav"));
    QCOMPARE(player.lastPlayed(), QString());
    player.play(QStringLiteral("card.wav"));
    QCOMPARE(player.lastPlayed(), QStringLiteral("card.wav"));
}

void TestSoundLibrary::loadsAfterTheFirstPaint()
{
    const ProgramFiles files = builtFiles();
    LoadedSoundPlayer player(files.soundLibrary, files.sounds);
    player.loadAfterFirstPaint();
    QCoreApplication::processEvents();
    QVERIFY(!player.isLoaded());

    QWidget window;
    window.resize(80, 60);
    window.show();
    QTRY_VERIFY2(player.isLoaded(), qPrintable(player.loadError()));
    player.play(QStringLiteral("beep.wav"));
    QCOMPARE(player.lastPlayed(), QStringLiteral("beep.wav"));
}

void TestSoundLibrary::unloadableLibraryIsSilent_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("missing") << QStringLiteral("no-such-folder/libkelvex-sound.so");
    QTest::newRow("not a library") << QStringLiteral("libkelvex-sound.so");
    // A real library, but not the sound library: it has no player to make.
    QTest::newRow("without the entry point")
        << QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
}

void TestSoundLibrary::unloadableLibraryIsSilent()
{
    QFETCH(QString, library);
    QTemporaryDir scratch;
    QFile text(scratch.filePath(QStringLiteral("libkelvex-sound.so")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();

    const QString path = QDir::isAbsolutePath(library) ? library : scratch.filePath(library);
    LoadedSoundPlayer player(path, builtFiles().sounds);
    player.setVolume(0.5);
    player.play(QStringLiteral("click.wav"));
    QVERIFY(!player.isLoaded());
    QVERIFY(!player.loadError().isEmpty());
    QCOMPARE(player.lastPlayed(), QString());
    // Tried once only: the next sound is as silent, without another try.
    player.play(QStringLiteral("click.wav"));
    QVERIFY(!player.isLoaded());
}

QTEST_MAIN(TestSoundLibrary)
#include "test_sound_library.moc"
