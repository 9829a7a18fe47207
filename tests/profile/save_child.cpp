// A game that loads the profile in a folder, then saves a bigger one under a file size limit, as on a
// disk that fills up; it prints every box it showed, one a line. The limit is set only for the save,
// and the archiver it starts inherits it.
//   kelvex_save_child FOLDER SETTINGS CARDS ADDRESS_LENGTH SIZE_LIMIT

#include "app/game.h"
#include "fake_platform.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/frm_splash.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

bool waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 6)
        return 2;
    auto boxes = std::make_unique<FakeBoxes>();
    FakeBoxes* const shown = boxes.get();
    Platform platform;
    platform.boxes = std::move(boxes);
    platform.sounds = std::make_unique<FakeSounds>();
    platform.random = std::make_unique<ScriptedRandom>();
    platform.settings = SettingsStore::inFile(args[2]);
    platform.timing = Timing(0.05);
    platform.folder = QDir(args[1]);
    platform.archiver = std::make_unique<KvxdataProcess>(platform.folder.filePath(KvxdataProcess::kFileName),
        platform.folder, platform.timing);
    Game game(std::move(platform));
    game.start();
    if (!waitFor([&game] { return game.splash().loadComplete() || game.hasEnded(); }) || game.hasEnded())
        return 3;
    shown->shown.clear();

    PlayerLists lists = game.lists();
    lists.setDetail(Detail::Address, QString(args[4].toInt(), QLatin1Char('a')));
    lists.lstCards = QStringList(args[3].toInt(), QStringLiteral("p3"));
    game.lists() = lists;

    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit { rlim_t(args[5].toLongLong()), rlim_t(args[5].toLongLong()) };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 4;
    game.WritePlayerFile();
    if (!waitFor([&game, shown] { return game.archive().isIdle() && !shown->shown.isEmpty(); }))
        return 5;
    for (const QString& text : shown->texts())
        std::puts(qPrintable(text));
    return 0;
}
