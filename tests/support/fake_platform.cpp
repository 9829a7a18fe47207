#include "fake_platform.h"

#include "archiver_identity.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QUdpSocket>

#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/player_file.h"
#include <QTimer>

void FakeBoxes::show(const BoxRequest& request, std::function<void(BoxAnswer)> closed)
{
    // Every box other than a plain Ok gets yesNoAnswer, and that is what shown records even if
    // closeOldest() later answers differently.
    const BoxAnswer answer = request.buttons != BoxButtons::Ok ? yesNoAnswer : BoxAnswer::Ok;
    shown.append({ request, answer });
    if (!closeAutomatically) {
        open.emplace_back(request, std::move(closed));
        return;
    }
    // Queued with m_context, so a callback still pending when this object is destroyed is dropped
    // instead of run.
    QTimer::singleShot(0, &m_context, [closed = std::move(closed), answer] { closed(answer); });
}

void FakeBoxes::closeOldest(BoxAnswer answer)
{
    if (open.empty())
        return;
    // Taken out and popped before it runs, so the callback may open another box without disturbing
    // the queue.
    auto closed = std::move(open.front().second);
    open.pop_front();
    closed(answer);
}

QStringList FakeBoxes::texts() const
{
    QStringList out;
    for (const auto& box : shown)
        out.append(box.request.text);
    return out;
}

ScriptedRandom ScriptedRandom::dealing(const QList<int>& values)
{
    QList<double> draws;
    for (const int value : values)
        draws.append((value - 0.5) / 10.0);
    return ScriptedRandom(draws);
}

double ScriptedRandom::next()
{
    if (m_values.isEmpty())
        return 0.0;
    // Past the end the index is clamped, so values {0.1, 0.7} give 0.1, 0.7, 0.7 and so on.
    const double value = m_values.at(qMin(m_next, int(m_values.size()) - 1));
    ++m_next;
    return value;
}

TestPlatform::TestPlatform(double timeScale)
    : m_timeScale(timeScale)
    , m_boxes(std::make_unique<FakeBoxes>())
    , m_sounds(std::make_unique<FakeSounds>())
    , m_random(std::make_unique<ScriptedRandom>())
{
    // Kept before take() moves the owners away, so a test can still read the fakes once the Game
    // holds them.
    boxes = m_boxes.get();
    sounds = m_sounds.get();
    random = m_random.get();
}

Platform TestPlatform::take()
{
    Platform p;
    p.boxes = std::move(m_boxes);
    p.sounds = std::move(m_sounds);
    p.random = std::move(m_random);
    p.settings = SettingsStore::inFile(settingsPath());
    p.timing = Timing(m_timeScale);
    p.folder = QDir(dir.path());
    p.archiver = archiver ? std::move(archiver)
                          : std::make_unique<KvxdataProcess>(
                              p.folder.filePath(KvxdataProcess::kFileName), p.folder, p.timing);
    // Never the game's own port: a test must not meet another test, or a real game, there.
    p.port = freePort();
    // The same for the search: its own port, and queries only to loopback.
    p.discovery.port = freeUdpPort();
    p.provesCards = provesCards;
    return p;
}

Platform TestPlatform::nextRun(FakeBoxes*& boxes, std::unique_ptr<ProfileArchiver> archiver) const
{
    Platform p;
    auto ownBoxes = std::make_unique<FakeBoxes>();
    boxes = ownBoxes.get();
    p.boxes = std::move(ownBoxes);
    p.sounds = std::make_unique<FakeSounds>();
    p.random = std::make_unique<ScriptedRandom>();
    p.settings = SettingsStore::inFile(settingsPath());
    p.timing = Timing(m_timeScale);
    p.folder = QDir(dir.path());
    p.archiver = archiver ? std::move(archiver)
                          : std::make_unique<KvxdataProcess>(
                              p.folder.filePath(KvxdataProcess::kFileName), p.folder, p.timing);
    p.port = freePort();
    return p;
}

void TestPlatform::installArchiver() const
{
    const QString target = path(QStringLiteral("kvxdata.dat"));
    // QFile::copy does not overwrite, so any earlier file is removed first. The permissions are
    // copied so the executable bit carries over.
    QFile::remove(target);
    QFile::copy(QStringLiteral(KVXDATA_PATH), target);
    QFile::setPermissions(target, QFile::permissions(QStringLiteral(KVXDATA_PATH)));
}

void TestPlatform::installScriptArchiver(const QByteArray& body) const
{
    const QString target = path(QStringLiteral("kvxdata.dat"));
    QFile::remove(target);
    QFile script(target);
    if (!script.open(QIODevice::WriteOnly))
        return;
    // The identity sits on a comment line after exit 0: the shell never reaches it, yet its bytes
    // are in the file.
    script.write("#!/bin/sh\n" + body + "\nexit 0\n# " + kArchiverIdentity + "\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

std::optional<PlayerLists> readSavedProfile(const QString& folder)
{
    QTemporaryDir scratch;
    // Extraction happens in a scratch folder that is deleted on return, so the game's folder is
    // never touched.
    if (!QFile::copy(
            QDir(folder).filePath(QStringLiteral("player.kvx")), scratch.filePath(QStringLiteral("player.kvx"))))
        return std::nullopt;
    QProcess archiver;
    archiver.setWorkingDirectory(scratch.path());
    archiver.start(QStringLiteral(KVXDATA_PATH),
        { QStringLiteral("e"), QStringLiteral("-p") + PlayerArchive::kDefaultPassword, QStringLiteral("player.kvx") });
    // A timeout or a non-zero exit yields nullopt. The archiver is expected to leave the plain
    // file as player.tmp.
    if (!archiver.waitForFinished() || archiver.exitCode() != 0)
        return std::nullopt;
    QFile plain(scratch.filePath(QStringLiteral("player.tmp")));
    if (!plain.open(QIODevice::ReadOnly))
        return std::nullopt;
    return player_file::parse(plain.readAll());
}

quint16 freeUdpPort()
{
    QUdpSocket probe;
    // Port 0 lets the system choose. The socket closes on return, leaving the port unbound.
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

quint16 freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool blockSettings(const QString& path)
{
    // The folder is made only after the file was renamed away.
    return QFile::rename(path, path + QStringLiteral(".away")) && QDir().mkdir(path);
}

bool unblockSettings(const QString& path)
{
    if (!QDir().rmdir(path) || !QFile::rename(path + QStringLiteral(".away"), path))
        return false;
    QFile file(path);
    // setFileTime needs the file open. An hour ahead makes the time differ from the one last seen.
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime);
}
