// The player's folder and the program files, in-process: names, paths, rights, old copies.

#include "test_folders.h"

#include "app/platform.h"
#include "app/player_folder.h"
#include "app/program_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the parent folders first, so nested names such as "sounds/click.wav" can be written
// straight away; the content defaults to one byte.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Keeps only the permission bits, so a folder compares equal to 0700 whatever its type bits; a
// path that cannot be stat'ed gives -1, which never matches a mode.
int modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Sets an environment variable for one test, and puts the old value back.
class EnvironmentValue {
public:
    // A null QByteArray unsets the variable, while an empty but non-null one sets it to empty; the
    // "unset" and "empty" rows depend on that difference.
    EnvironmentValue(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Restores from m_had rather than from m_old, because qgetenv gives an empty array both for an
    // unset variable and for an empty one.
    ~EnvironmentValue()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

} // namespace

// The rows sit at the edges: 32 characters pass and 33 fail, and a dash is accepted inside a name
// but not at the start.
void TestFolders::plainNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("default") << "default" << true;
    QTest::newRow("digits, dash, underscore") << "Second_player-2" << true;
    QTest::newRow("32 characters") << QString(32, QLatin1Char('a')) << true;
    QTest::newRow("33 characters") << QString(33, QLatin1Char('a')) << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("leading dash") << "-x" << false;
    QTest::newRow("up a folder") << ".." << false;
    QTest::newRow("a path") << "a/b" << false;
    QTest::newRow("a space") << "a b" << false;
    QTest::newRow("not ASCII") << QStringLiteral("jörg") << false;
    QTest::newRow("a new line") << "a\nb" << false;
}

void TestFolders::plainNames()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(player_folder::isPlainName(name), plain);
}

// XDG_DATA_HOME counts only when it is absolute. Unset, empty or relative falls back to HOME, so
// "data" with HOME "/h" gives "/h/.local/share/kelvex/p", and with neither variable the path is
// empty.
void TestFolders::dataHome_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected");
    QTest::newRow("XDG_DATA_HOME") << QByteArray("/x/data") << QByteArray("/h") << "/x/data/kelvex/p";
    QTest::newRow("unset: HOME") << QByteArray() << QByteArray("/h") << "/h/.local/share/kelvex/p";
    QTest::newRow("empty: HOME") << QByteArray("") << QByteArray("/h") << "/h/.local/share/kelvex/p";
    QTest::newRow("relative: HOME") << QByteArray("data") << QByteArray("/h") << "/h/.local/share/kelvex/p";
    QTest::newRow("nothing") << QByteArray() << QByteArray() << "";
}

// Both values stay set until the function returns, so pathFor reads them; the destructors then put
// HOME back first, then XDG_DATA_HOME.
void TestFolders::dataHome()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    const EnvironmentValue xdgValue("XDG_DATA_HOME", xdg);
    const EnvironmentValue homeValue("HOME", home);
    QCOMPARE(player_folder::pathFor(QStringLiteral("p")), expected);
}

// The trailing slash in "/x/cfg/" must not double up in the path. An absolute XDG_CONFIG_HOME
// works even with HOME unset, while an empty or relative HOME without a usable XDG value yields
// nothing.
void TestFolders::settingsHome_data()
{
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QString>("expected"); // the settings file; empty: the game refuses to start
    QTest::newRow("XDG_CONFIG_HOME") << QByteArray("/x/cfg/") << QByteArray("/h") << "/x/cfg/Kvx/Kvx.conf";
    QTest::newRow("XDG_CONFIG_HOME, HOME unset") << QByteArray("/x/cfg") << QByteArray() << "/x/cfg/Kvx/Kvx.conf";
    QTest::newRow("unset: HOME") << QByteArray() << QByteArray("/h") << "/h/.config/Kvx/Kvx.conf";
    QTest::newRow("empty: HOME") << QByteArray("") << QByteArray("/h") << "/h/.config/Kvx/Kvx.conf";
    // A relative one would follow the working folder.
    QTest::newRow("relative: HOME") << QByteArray("cfg") << QByteArray("/h") << "/h/.config/Kvx/Kvx.conf";
    QTest::newRow("nothing") << QByteArray() << QByteArray() << "";
    QTest::newRow("HOME empty") << QByteArray() << QByteArray("") << "";
    QTest::newRow("HOME relative") << QByteArray() << QByteArray("h") << "";
    QTest::newRow("both relative") << QByteArray("cfg") << QByteArray("h") << "";
}

void TestFolders::settingsHome()
{
    QFETCH(QByteArray, xdg);
    QFETCH(QByteArray, home);
    QFETCH(QString, expected);
    const EnvironmentValue xdgValue("XDG_CONFIG_HOME", xdg);
    const EnvironmentValue homeValue("HOME", home);
    // With no usable home, userFolder is checked instead of forUser, so no settings object is
    // built.
    if (expected.isEmpty()) {
        QCOMPARE(SettingsStore::userFolder(), QString());
        return;
    }
    QCOMPARE(SettingsStore::forUser()->fileName(), expected);
}

// Every folder made along the way gets 0700, not just the last one, and the returned path is the
// canonical one.
void TestFolders::madeOwnerOnly()
{
    QTemporaryDir scratch;
    const QString path = scratch.filePath(QStringLiteral("data home/kelvex/default"));
    QString error;
    const std::optional<QDir> made = player_folder::make(path, error);
    QVERIFY2(made, qPrintable(error));
    QCOMPARE(made->path(), QFileInfo(path).canonicalFilePath());
    for (const QString& folder :
        { scratch.filePath(QStringLiteral("data home")), scratch.filePath(QStringLiteral("data home/kelvex")), path })
        QCOMPARE(modeOf(folder), 0700);

    // A folder an earlier version made with the usual rights is closed; what it holds stays.
    QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFile::ReadOther | QFile::ExeOther));
    // A file inside shows that tightening the rights leaves the contents in place.
    touch(QDir(path).filePath(QStringLiteral("player.kvx")));
    QVERIFY(player_folder::make(path, error));
    QCOMPARE(modeOf(path), 0700);
    QVERIFY(QFile::exists(QDir(path).filePath(QStringLiteral("player.kvx"))));

    // A path that runs through a regular file must fail with an error text, and a relative path is
    // refused.
    touch(scratch.filePath(QStringLiteral("a file")));
    QVERIFY(!player_folder::make(scratch.filePath(QStringLiteral("a file/kelvex")), error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!player_folder::make(QStringLiteral("relative/kelvex"), error));

    // Another user's folder is never taken (only root can give one away here).
    if (::geteuid() == 0) {
        const QString theirs = scratch.filePath(QStringLiteral("theirs"));
        QVERIFY(QDir().mkpath(theirs));
        QCOMPARE(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        QVERIFY(!player_folder::make(theirs, error));
        QVERIFY2(error.contains(QStringLiteral("another user")), qPrintable(error));
    }
}

// The profile, its temporary file, the player's own files and the computer's profile and settings
// must survive. Only the listed program and sound copies go, including the one under computer/.
void TestFolders::oldCopiesGo()
{
    QTemporaryDir scratch;
    const QDir folder(scratch.path());
    const QStringList copies = { "kelvex", "kelvex-computer", "kvxdata.dat", "sounds/click.wav", "sounds/defeat.wav",
        "computer/kvxdata.dat" };
    const QStringList kept
        = { "player.kvx", "player.tmp", "notes.txt", "computer/player.kvx", "computer/settings.ini" };
    for (const QString& name : copies + kept)
        touch(folder.filePath(name));

    // The second argument is the running program's folder; pointing it elsewhere lets the copies
    // be removed.
    player_folder::removeOldCopies(folder, scratch.filePath(QStringLiteral("elsewhere")));
    for (const QString& name : copies)
        QVERIFY2(!QFile::exists(folder.filePath(name)), qPrintable(name));
    // The sounds folder is removed once emptying it leaves nothing behind.
    QVERIFY(!folder.exists(QStringLiteral("sounds")));
    for (const QString& name : kept)
        QVERIFY2(QFile::exists(folder.filePath(name)), qPrintable(name));

    // A sounds folder holding something else stays, with that.
    touch(folder.filePath(QStringLiteral("sounds/click.wav")));
    touch(folder.filePath(QStringLiteral("sounds/mine.ogg")));
    player_folder::removeOldCopies(folder, scratch.filePath(QStringLiteral("elsewhere")));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("sounds/click.wav"))));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("sounds/mine.ogg"))));

    // The program running from that very folder keeps its files.
    touch(folder.filePath(QStringLiteral("kvxdata.dat")));
    // Passing the folder itself as the program's folder leaves the archiver in place.
    player_folder::removeOldCopies(folder, folder.path());
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("kvxdata.dat"))));
}

// As set up here, bin/ without an archiver beside it gets the installed layout, while game/
// holding kvxdata.dat gets everything beside the program.
void TestFolders::programFiles()
{
    QTemporaryDir scratch;
    // The spaces and letters beyond ASCII check that paths are neither split nor re-encoded. The
    // root is never created, since only path strings are compared.
    const QDir root(scratch.filePath(QStringLiteral("Spiele mit Leerzeichen ÄÖÜ")));

    // Installed: bin/ beside libexec/kelvex/ and share/kelvex/sounds/.
    const ProgramFiles installed = ProgramFiles::besidePrograms(root.filePath(QStringLiteral("bin")));
    QCOMPARE(installed.archiver, root.filePath(QStringLiteral("libexec/kelvex/kvxdata.dat")));
    QCOMPARE(installed.sounds, root.filePath(QStringLiteral("share/kelvex/sounds")));
    QCOMPARE(
        installed.soundLibrary, root.filePath(QStringLiteral(KELVEX_INSTALL_LIBRARYDIR_TEXT "/libkelvex-sound.so")));
    QCOMPARE(installed.computer, root.filePath(QStringLiteral("bin/kelvex-computer")));

    // The build tree: everything beside the program.
    touch(root.filePath(QStringLiteral("game/kvxdata.dat")));
    const ProgramFiles built = ProgramFiles::besidePrograms(root.filePath(QStringLiteral("game")));
    QCOMPARE(built.archiver, root.filePath(QStringLiteral("game/kvxdata.dat")));
    QCOMPARE(built.sounds, root.filePath(QStringLiteral("game/sounds")));
    QCOMPARE(built.soundLibrary, root.filePath(QStringLiteral("game/libkelvex-sound.so")));
    QCOMPARE(built.computer, root.filePath(QStringLiteral("game/kelvex-computer")));
}
