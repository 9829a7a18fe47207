/*
 * Supplies the pieces the fuzz targets share. startQt creates one QCoreApplication per process,
 * and scratchFolder creates one temporary folder that is removed at exit. HeadlessGame builds a
 * Game on that folder with answering boxes, no sound, a plain archiver and a SteeredRandom the
 * input can seed. On destruction it drains the event loop and empties the folder for the next
 * input. settle pumps the event loop by hand, and fail reports a message and aborts.
 */
#include "headless_game.h"

#include "computer/headless_platform.h"
#include "profile/plain_archiver.h"

#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

QString& scratchPath()
{
    // Empty until scratchFolder first makes the folder; removeScratch and clearScratch use the
    // same path.
    static QString path;
    return path;
}

void removeScratch()
{
    if (!scratchPath().isEmpty())
        QDir(scratchPath()).removeRecursively();
}

} // namespace

void startQt()
{
    // Only one QCoreApplication may exist per process; the static argc and argv stay valid for the
    // application's whole life, as Qt requires.
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "kelvex-fuzz";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
}

QDir scratchFolder()
{
    if (scratchPath().isEmpty()) {
        const QDir memory(QStringLiteral("/dev/shm"));
        const QString base = memory.exists() && QFileInfo(memory.path()).isWritable() ? memory.path() : QDir::tempPath();
        QByteArray name = QFile::encodeName(base + QStringLiteral("/kelvex-fuzz-XXXXXX"));
        // mkdtemp rewrites the XXXXXX in place with a unique name; the folder is made once per
        // process and removed at exit.
        if (!::mkdtemp(name.data()))
            fail("cannot make a scratch folder");
        scratchPath() = QFile::decodeName(name);
        std::atexit(removeScratch);
    }
    return QDir(scratchPath());
}

void clearScratch()
{
    QDir folder = scratchFolder();
    // Hidden and system entries are listed too, so nothing survives between inputs. A symbolic
    // link to a directory is removed as a link rather than followed.
    for (const QString& name : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QString path = folder.filePath(name);
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            folder.remove(name);
    }
}

double SteeredRandom::next()
{
    // Until seed() is called, every draw returns the same fixed value.
    if (!m_seeded)
        return m_fixed;
    // A small LCG: the same input always deals the same cards.
    m_state = m_state * 1664525u + 1013904223u;
    // The state shifted right by 8 bits is scaled down by 2^24.
    return (m_state >> 8) / double(1u << 24);
}

void SteeredRandom::fill(std::span<std::uint8_t> bytes)
{
    // Bumped on every call so successive fills differ: after the first call the leading bytes hold
    // 1, 0, 0, and so on, then a fixed filler follows.
    ++m_secrets;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(i < sizeof m_secrets ? m_secrets >> (8 * i) : 0x5a);
}

HeadlessGame::HeadlessGame()
{
    startQt();
    const QDir folder = scratchFolder();
    auto randomSource = std::make_unique<SteeredRandom>();
    random = randomSource.get();
    Platform platform;
    // Answered as a player would, and silent: the computer player's own pieces.
    platform.boxes = std::make_unique<computer::AnsweringBoxes>();
    platform.sounds = std::make_unique<computer::SilentSounds>();
    platform.random = std::move(randomSource);
    platform.settings = SettingsStore::inFile(folder.filePath(QStringLiteral("settings.ini")));
    platform.timing = Timing(0);
    platform.archiver = std::make_unique<PlainArchiver>(folder);
    platform.folder = folder;
    // A host listens on a port the system picks, and stops at once: no peer ever joins.
    platform.port = 0;
    game = std::make_unique<Game>(std::move(platform));
}

HeadlessGame::~HeadlessGame()
{
    // The game goes first so that the deletions it posts are carried out by settle before the
    // folder is emptied; the folder itself is kept for the next input.
    game.reset();
    // Whatever the game left to the event loop goes with it.
    settle();
    clearScratch();
}

void settle(int passes)
{
    for (int i = 0; i < passes; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // Deferred deletes are sent explicitly, because processEvents alone does not run
        // deleteLater outside a running event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void fail(const char* what)
{
    std::fprintf(stderr, "kelvex fuzz: %s\n", what);
    // Flushed so the message reaches the log before abort ends the process.
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzz
