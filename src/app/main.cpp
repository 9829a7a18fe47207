#include "app/system_random.h"
#include "app/command_line.h"
#include "app/dev_hooks.h"
#include "app/game.h"
#include "app/player_folder.h"
#include "app/program_files.h"
#include "app/stop_signals.h"
#include "common/window_title.h"
#include "computer/practice_partner.h"
#include "profile/kvxdata_process.h"
#include "router/router_opener.h"
#include "ui/app_icon.h"
#include "ui/colours.h"
#include "ui/loaded_sound_player.h"
#include "ui/qt_message_boxes.h"
#include "ui/screen_flow.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Prints what the command line asked for; true when the program goes on.
bool follow(const GameCommandLine& line)
{
    std::fputs(qPrintable(line.output), stdout);
    std::fputs(qPrintable(line.error), stderr);
    return line.next == GameCommandLine::Next::Play;
}

// Says why the game cannot start, on standard error and in a box; the exit status of the program.
int refuse(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("kelvex: %1\n").arg(text)), stderr);
    QMessageBox::critical(nullptr, QStringLiteral("Error!"), text);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // --help, --version and a bad name are answered before the window system is reached.
    const GameCommandLine early = GameCommandLine::read(rawArguments(argc, argv), false);
    if (!follow(early))
        return early.exitCode;

    QApplication app(argc, argv);
    QApplication::setApplicationName(window_title::program());
    QApplication::setDesktopFileName(app_icon::kDesktopId);
    QApplication::setWindowIcon(app_icon::icon());
    // Screens come and go; the game decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);
    colours::applyLook(app);

    const GameCommandLine line = GameCommandLine::read(QApplication::arguments(), true);
    if (!follow(line))
        return line.exitCode;

    // Otherwise the settings would go to /.config, and not one save would get through.
    if (SettingsStore::userFolder().isEmpty())
        return refuse(QStringLiteral("The settings file has no place: neither XDG_CONFIG_HOME nor HOME is set to an "
                                     "absolute path. Set HOME and start the game again."));
    QString error;
    const std::optional<QDir> folder = player_folder::make(player_folder::pathFor(line.player), error);
    if (!folder)
        return refuse(QStringLiteral("The player's folder cannot be made: %1.").arg(error));
    player_folder::removeOldCopies(*folder, QApplication::applicationDirPath());
    const ProgramFiles files = ProgramFiles::ofRunningProgram();

    Platform platform;
    platform.boxes = std::make_unique<QtMessageBoxes>();
    auto sounds = std::make_unique<LoadedSoundPlayer>(files.soundLibrary, files.sounds);
    // Qt Multimedia is loaded once the first window is up, so start-up never waits for it.
    sounds->loadAfterFirstPaint();
    platform.sounds = std::move(sounds);
    platform.random = std::make_unique<SystemRandom>();
    platform.settings = SettingsStore::forUser();
    platform.folder = *folder;
    platform.archiver = std::make_unique<KvxdataProcess>(files.archiver, platform.folder, platform.timing);
    platform.port = dev_hooks::hostPort().value_or(platform.port);
    platform.discovery.searchNetwork = true;
    // A benchmark's host answers the search on its own port, never on the players' one.
    platform.discovery.port = dev_hooks::hostPort().value_or(platform.discovery.port);
    platform.router = makeProgramRouterOpener();

    const quint16 port = platform.port;
    Game game(std::move(platform));
    // The archiver unpacks the profile while the windows are built.
    game.beginLoading();
    ScreenFlow flow(game);
    computer::PracticePartner partner(
        game, files.computer, QDir(folder->filePath(computer::PracticePartner::kFolder)), port);
    QObject::connect(&game, &Game::programEnded, &app, [] { QApplication::exit(0); }, Qt::QueuedConnection);
    // A logout or Ctrl+C leaves the game as closing its window does.
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &game, &Game::closeRequested);
    dev_hooks::hostWhenLoaded(game);
    game.start();
    return QApplication::exec();
}
