#include "app/clock_random.h"
#include "app/dev_hooks.h"
#include "app/game.h"
#include "computer/practice_partner.h"
#include "ui/screen_flow.h"
#include "archiver_size.h"
#include "profile/kvxdata_process.h"
#include "ui/colours.h"
#include "ui/qt_message_boxes.h"
#include "ui/wav_player.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvex"));
    // Screens come and go; the game decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    colours::applyLook(app);

    Platform platform;
    platform.boxes = std::make_unique<QtMessageBoxes>();
    platform.sounds = std::make_unique<WavPlayer>(QDir::current().filePath(QStringLiteral("sounds")));
    platform.random = std::make_unique<ClockRandom>();
    platform.settings = SettingsStore::forUser();
    platform.folder = QDir::current();
    platform.archiver = std::make_unique<KvxdataProcess>(platform.folder, kBuiltArchiverSize);
    platform.port = dev_hooks::hostPort().value_or(platform.port);
    platform.discovery.searchNetwork = true;
    // A benchmark's host answers the search on its own port, never on the players' one.
    platform.discovery.port = dev_hooks::hostPort().value_or(platform.discovery.port);

    const quint16 port = platform.port;
    Game game(std::move(platform));
    ScreenFlow flow(game);
    computer::PracticePartner partner(game,
        QDir(QApplication::applicationDirPath()).filePath(computer::PracticePartner::kProgram),
        QDir(QDir::current().filePath(computer::PracticePartner::kFolder)), port);
    QObject::connect(&game, &Game::programEnded, &app, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    dev_hooks::hostWhenLoaded(game);
    game.start();
    return QApplication::exec();
}
