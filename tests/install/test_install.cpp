// The installed game: `cmake --install` into a temporary prefix whose path has spaces and
// letters beyond ASCII, the tree it lays out, the installed programs started from a foreign
// folder, and a match between two installed computer players. Player folders live under a
// temporary XDG_DATA_HOME; nothing may be written into the prefix or the working folder.

#include "common/window_title.h"
#include "fake_platform.h"
#include "folder_snapshot.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "run_tests.h"
#include "test_folders.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTest>

#include <sys/stat.h>

namespace {

const QString kAppId = QStringLiteral(KELVEX_APP_ID_TEXT);
const QStringList kSounds
    = { "click", "beep", "card", "bust", "play", "turn", "win", "lose", "tie", "victory", "defeat" };

struct Finished {
    int code = -1;
    QString out;
    QString err;
};

int modeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Whether something listens on the loopback port (the host takes one peer only, so no probe connects).
bool listening(quint16 port)
{
    const QString local = QStringLiteral(":%1 ").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    for (const char* table : { "/proc/net/tcp", "/proc/net/tcp6" }) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && (fields.at(1) + ' ').endsWith(local.toLatin1()) && fields.at(3) == "0A")
                return true;
        }
    }
    return false;
}

// A program of the game, run with its own output gathered as it comes.
class Program {
public:
    Program(const QString& program, const QStringList& arguments, const QString& folder,
        const QProcessEnvironment& environment)
    {
        m_process.setProgram(program);
        m_process.setArguments(arguments);
        m_process.setWorkingDirectory(folder);
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
            [this] { m_err += QString::fromUtf8(m_process.readAllStandardError()); });
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process,
            [this] { m_out += QString::fromUtf8(m_process.readAllStandardOutput()); });
        m_process.start();
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    QProcess& process() { return m_process; }
    bool hasMark(const QString& name) const { return m_err.contains(QStringLiteral("kelvex-mark %1 ").arg(name)); }
    QString output() const { return m_out + m_err; }
    bool running() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
    QString m_out;
    QString m_err;
};

// A profile saved into `folder` as the game saves it, its stamp in `settingsFile`; the developer
// hook that hosts by itself needs one (a new player is first told so in a box).
void saveProfile(const QDir& folder, const QString& settingsFile, const QString& name)
{
    QVERIFY(folder.mkpath(QStringLiteral(".")));
    auto settings = SettingsStore::inFile(settingsFile);
    KvxdataProcess archiver(QStringLiteral(KVXDATA_PATH), folder);
    PlayerArchive archive(folder, *settings, archiver);
    PlayerLists lists = PlayerLists::defaults();
    lists.setDetail(Detail::Name, name);
    archive.WritePlayerFile(lists);
    QTRY_VERIFY(archive.isIdle());
    QVERIFY(folder.exists(PlayerArchive::kArchive));
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_scratch;
    QString m_prefix;
    QString m_foreign;

    QString installed(const QString& path) const { return QDir(m_prefix).filePath(path); }
    QString scratch(const QString& path) const { return m_scratch.filePath(path); }

    // No display, no developer hooks; home, data and settings in the test's own folder.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& name : env.keys()) {
            if (name.startsWith(QStringLiteral("KELVEX_")))
                env.remove(name);
        }
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), scratch(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch(QStringLiteral("config")));
        return env;
    }

    Finished run(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
    {
        QProcess process;
        process.setWorkingDirectory(m_foreign);
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        Finished result;
        if (!process.waitForFinished(60000))
            return result;
        result.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        // The program's own folder and the working folder both with spaces and letters beyond ASCII.
        m_prefix = scratch(QStringLiteral("Spiele mit Leerzeichen – Ärger ß/prefix"));
        m_foreign = scratch(QStringLiteral("ein fremder Ordner – Œuvre"));
        QVERIFY(QDir().mkpath(m_foreign));
        QProcess install;
        install.start(QStringLiteral(CMAKE_COMMAND_PATH),
            { QStringLiteral("--install"), QStringLiteral(KELVEX_BUILD_DIR), QStringLiteral("--prefix"), m_prefix });
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
    }

    void tree_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("program");
        QTest::newRow("the game") << "bin/kelvex" << true;
        QTest::newRow("the computer player") << "bin/kelvex-computer" << true;
        QTest::newRow("the archiver") << "libexec/kelvex/kvxdata.dat" << true;
        QTest::newRow("the sound library")
            << QStringLiteral(KELVEX_INSTALL_LIBRARYDIR_TEXT "/libkelvex-sound.so") << false;
        for (const QString& sound : kSounds)
            QTest::newRow(qPrintable(sound)) << QStringLiteral("share/kelvex/sounds/%1.wav").arg(sound) << false;
        QTest::newRow("desktop entry") << QStringLiteral("share/applications/%1.desktop").arg(kAppId) << false;
        QTest::newRow("metadata") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId) << false;
        QTest::newRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId)
                                       << false;
        for (const int size : { 48, 128, 256 })
            QTest::newRow(qPrintable(QStringLiteral("icon %1").arg(size)))
                << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId) << false;
        QTest::newRow("manual page") << "share/man/man6/kelvex.6.gz" << false;
        QTest::newRow("computer's manual page") << "share/man/man6/kelvex-computer.6.gz" << false;
        QTest::newRow("copyright") << "share/doc/kelvex/copyright" << false;
    }

    void tree()
    {
        QFETCH(QString, path);
        QFETCH(bool, program);
        const QFileInfo file(installed(path));
        QVERIFY2(file.isFile(), qPrintable(path));
        QCOMPARE(file.isExecutable(), program);
        if (path.endsWith(QStringLiteral(".png"))) {
            const int size = path.section(QLatin1Char('/'), 3, 3).section(QLatin1Char('x'), 0, 0).toInt();
            QCOMPARE(QImageReader(file.filePath()).size(), QSize(size, size));
        }
    }

    // The archiver installed is the one the programs check for; nothing else lies in bin/.
    void layout()
    {
        const KvxdataProcess archiver(installed(QStringLiteral("libexec/kelvex/kvxdata.dat")), QDir());
        QCOMPARE(archiver.installed(), ProfileArchiver::Installed::Ready);
        QCOMPARE(QDir(installed(QStringLiteral("bin"))).entryList(QDir::Files | QDir::NoDotAndDotDot),
            QStringList({ "kelvex", "kelvex-computer" }));
        QFile desktop(installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId)));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QByteArray entry = desktop.readAll();
        QVERIFY(entry.contains("\nIcon=" + kAppId.toUtf8() + "\n"));
        QVERIFY(entry.contains("\nExec=kelvex\n"));
        // The window class X11 gives the game's windows is the application's name: the desktop
        // groups them under this entry.
        QVERIFY(entry.contains("\nStartupWMClass=" + window_title::program().toUtf8() + "\n"));
    }

    // Without a display.
    void commandLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("says");
        const QString version = QStringLiteral(KELVEX_VERSION_TEXT);
        QTest::newRow("--version") << "kelvex" << QStringList { "--version" } << 0 << "kelvex " + version;
        QTest::newRow("-v") << "kelvex" << QStringList { "-v" } << 0 << "kelvex " + version;
        QTest::newRow("--help") << "kelvex" << QStringList { "--help" } << 0 << "--player NAME";
        QTest::newRow("help names the folder")
            << "kelvex" << QStringList { "--help" } << 0 << "/data/kelvex/NAME/player.kvx";
        QTest::newRow("a player up a folder") << "kelvex" << QStringList { "--player", "../x" } << 2 << "plain word";
        QTest::newRow("an empty player") << "kelvex" << QStringList { "--player", "" } << 2 << "plain word";
        QTest::newRow("computer --version") << "kelvex-computer" << QStringList { "--version" } << 0 << version;
        QTest::newRow("computer, a bad player")
            << "kelvex-computer" << QStringList { "--host", "--player", "a/b" } << 2 << "plain word";
    }

    void commandLine()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, says);
        const Finished done = run(installed(QStringLiteral("bin/") + program), arguments, environment());
        QVERIFY2(done.code == code, qPrintable(done.out + done.err));
        QVERIFY2((done.out + done.err).contains(says), qPrintable(done.out + done.err));
        // Answered before any folder is made.
        QVERIFY(!QFileInfo::exists(scratch(QStringLiteral("data/kelvex"))));
    }

    // Two installed computer players, host and joiner, each with a profile in its own player's folder.
    void headlessMatch()
    {
        const QMap<QString, QByteArray> before = folderSnapshot(m_prefix);
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch(QStringLiteral("match data")));
        const QString port = QString::number(freePort());
        const QString computer = installed(QStringLiteral("bin/kelvex-computer"));
        const QStringList common = { "--port", port, "--time-scale", "0.05" };
        // The host waits for a second match, so the joiner leaves first, from the lobby, after one:
        // two computer players that each stop after one match race to leave.
        Program host(computer, QStringList { "--host", "--player", "one", "--name", "One", "--matches", "2" } + common,
            m_foreign, env);
        QTRY_VERIFY2_WITH_TIMEOUT(listening(port.toUShort()) || !host.running(), qPrintable(host.output()), 30000);
        Program joiner(computer, QStringList { "--join", "localhost", "--player", "two", "--name", "Two" } + common,
            m_foreign, env);
        QTRY_VERIFY_WITH_TIMEOUT(!host.running() && !joiner.running(), 120000);
        QVERIFY2(joiner.exitCode() == 0, qPrintable(joiner.output()));
        QVERIFY2(joiner.output().contains(QStringLiteral(" against One, credits ")), qPrintable(joiner.output()));
        // The line comes with the recorded result, even when the joiner's "/quit" arrives first.
        QVERIFY2(host.output().contains(QStringLiteral(" against Two, credits ")), qPrintable(host.output()));

        for (const QString& player : { QStringLiteral("one"), QStringLiteral("two") }) {
            const QString folder = scratch(QStringLiteral("match data/kelvex/") + player);
            QCOMPARE(modeOf(folder), 0700);
            const std::optional<PlayerLists> saved = readSavedProfile(folder);
            QVERIFY2(saved, qPrintable(folder));
            QCOMPARE(saved->number(Detail::Wins) + saved->number(Detail::Losses), qint64(1));
            QVERIFY(!QFile::exists(QDir(folder).filePath(PlayerArchive::kPlainFile)));
        }
        QCOMPARE(folderSnapshot(m_prefix), before);
        QVERIFY(QDir(m_foreign).isEmpty());
    }

    // The game from a foreign working folder, installed and in the build tree: it passes the
    // archiver's checks, finds its sounds, hosts, and saves into the player's folder when the
    // computer player it met goes.
    void gameFromForeignFolder_data()
    {
        QTest::addColumn<QString>("programs");
        QTest::newRow("installed") << installed(QStringLiteral("bin"));
        QTest::newRow("build tree") << QStringLiteral(KELVEX_BUILD_DIR "/game");
    }

    void gameFromForeignFolder()
    {
        QFETCH(QString, programs);
        const QMap<QString, QByteArray> before = folderSnapshot(m_prefix);
        QTemporaryDir data(scratch(QStringLiteral("game data XXXXXX")));
        const QDir folder(data.filePath(QStringLiteral("kelvex/default")));
        saveProfile(folder, data.filePath(QStringLiteral("config/Kvx/Kvx.conf")), QStringLiteral("Wanderer"));
        const QByteArray saved = folderSnapshot(folder.path()).value(PlayerArchive::kArchive);
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const quint16 port = freePort();
        QProcessEnvironment gameEnv = env;
        gameEnv.insert(QStringLiteral("KELVEX_DEV_HOST"), QString::number(port));
        gameEnv.insert(QStringLiteral("KELVEX_DEV_MARKS"), QStringLiteral("1"));

        Program game(QDir(programs).filePath(QStringLiteral("kelvex")), {}, m_foreign, gameEnv);
        QTRY_VERIFY2_WITH_TIMEOUT(
            game.hasMark(QStringLiteral("hosting")) || !game.running(), qPrintable(game.output()), 30000);
        QVERIFY2(game.hasMark(QStringLiteral("hosting")), qPrintable(game.output()));
        QVERIFY2(game.hasMark(QStringLiteral("sound-found")), qPrintable(game.output()));

        Program computer(QDir(programs).filePath(QStringLiteral("kelvex-computer")),
            { "--join", "localhost", "--port", QString::number(port), "--folder", data.filePath(QStringLiteral("peer")),
                "--time-scale", "0.05" },
            m_foreign, env);
        QTRY_VERIFY2_WITH_TIMEOUT(game.hasMark(QStringLiteral("link-up")), qPrintable(game.output()), 30000);
        // The link lost, the game saves the profile anew.
        computer.process().kill();
        QTRY_VERIFY2_WITH_TIMEOUT(folderSnapshot(folder.path()).value(PlayerArchive::kArchive) != saved
                && !folder.exists(PlayerArchive::kPlainFile),
            qPrintable(game.output()), 30000);
        const std::optional<PlayerLists> profile = readSavedProfile(folder.path());
        QVERIFY(profile);
        QCOMPARE(profile->detail(Detail::Name), QStringLiteral("Wanderer"));
        QCOMPARE(modeOf(folder.path()), 0700);
        QVERIFY(game.running());
        game.process().terminate();
        QVERIFY(game.process().waitForFinished(10000));

        QCOMPARE(folderSnapshot(m_prefix), before);
        QVERIFY(QDir(m_foreign).isEmpty());
        // The player's folder holds the profile and nothing else of the game's.
        QCOMPARE(
            folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { "player.kvx" });
    }

    // A folder laid out by an earlier version: copies of the programs and sounds beside the
    // profile, its stamp in the settings. The copies go; the profile and the stamp stay and load.
    void oldPlayerFolder()
    {
        QTemporaryDir data(scratch(QStringLiteral("old data XXXXXX")));
        const QDir folder(data.filePath(QStringLiteral("kelvex/default")));
        const QString settingsFile = scratch(QStringLiteral("old config/Kvx/Kvx.conf"));
        saveProfile(folder, settingsFile, QStringLiteral("Veteran"));
        const QStringList copies
            = { "kelvex", "kelvex-computer", "kvxdata.dat", "sounds/click.wav", "computer/kvxdata.dat" };
        for (const QString& name : copies) {
            QVERIFY(folder.mkpath(QFileInfo(name).path()));
            QVERIFY(QFile::copy(QStringLiteral(KVXDATA_PATH), folder.filePath(name)));
        }
        QFile settings(settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray stamps = settings.readAll();
        settings.close();
        const QByteArray archive = folderSnapshot(folder.path()).value(PlayerArchive::kArchive);
        QVERIFY(!archive.isEmpty());

        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch(QStringLiteral("old config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KELVEX_DEV_HOST"), QString::number(freePort()));
        env.insert(QStringLiteral("KELVEX_DEV_MARKS"), QStringLiteral("1"));
        Program game(installed(QStringLiteral("bin/kelvex")), {}, m_foreign, env);
        // Hosting follows only a profile loaded whole, its stamp accepted.
        QTRY_VERIFY2_WITH_TIMEOUT(
            game.hasMark(QStringLiteral("hosting")) || !game.running(), qPrintable(game.output()), 30000);
        QVERIFY2(game.hasMark(QStringLiteral("hosting")), qPrintable(game.output()));
        game.process().terminate();
        QVERIFY(game.process().waitForFinished(10000));

        for (const QString& name : copies)
            QVERIFY2(!folder.exists(name), qPrintable(name));
        QCOMPARE(folderSnapshot(folder.path()).value(PlayerArchive::kArchive), archive);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        // The stamp stays as it was; the run adds no more than where its windows were.
        const QByteArray after = settings.readAll();
        QCOMPARE(after.left(stamps.size()), stamps);
        const QByteArray added = after.mid(stamps.size()).trimmed();
        QVERIFY2(added.isEmpty() || added.startsWith("[Window]"), added.constData());
    }
};

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    return runTests<TestFolders, TestInstall>(argc, argv);
}

#include "test_install.moc"
