#pragma once

#include "app/platform.h"
#include "app/screen.h"
#include "profile/frm_player.h"
#include "profile/player_lists.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

class FrmSplash;
class PlayerArchive;

// The program object: owns the platform, the profile, the start-up and setup
// models, and knows which screens are showing. Screens and tests drive it;
// it reaches the outside world only through its Platform.
class Game : public QObject {
    Q_OBJECT

public:
    explicit Game(Platform platform, QObject* parent = nullptr);
    ~Game() override;

    // Loads the start screen; the file checks follow from its timer.
    void start();

    const Timing& timing() const { return m_platform.timing; }
    RandomSource& random() { return *m_platform.random; }
    SettingsStore& settings() { return *m_platform.settings; }
    QString filePath(const QString& name) const { return m_platform.folder.filePath(name); }
    const QDir& folder() const { return m_platform.folder; }
    qint64 archiverSize() const { return m_platform.archiverSize; }

    PlayerLists& lists() { return m_lists; }
    const PlayerLists& lists() const { return m_lists; }
    PlayerArchive& archive() { return *m_archive; }
    // Saves the profile in the background; saves never overlap and the last one wins.
    void WritePlayerFile();

    FrmSplash& splash() { return *m_splash; }
    FrmPlayer& player() { return *m_player; }

    QString yourName() const { return m_yourName; }
    void setYourName(const QString& name) { m_yourName = name; }
    QString opponentName() const { return m_opponentName; }
    void setOpponentName(const QString& name) { m_opponentName = name; }

    void PlayWav(const QString& name);
    void showBox(const BoxRequest& request, std::function<void(BoxAnswer)> closed = {});
    // Shows the box, then ends the program.
    void fatal(const BoxRequest& request);

    void showScreen(Screen screen);
    void hideScreen(Screen screen);
    bool isShowing(Screen screen) const { return m_showing.contains(screen); }
    void HideAllWindows();

    // Ends the program once no save is still being archived.
    void endProgram();
    bool hasEnded() const { return m_ended; }
    bool isEnding() const { return m_ending; }

Q_SIGNALS:
    void screenVisibilityChanged(Screen screen, bool shown);
    void programEnded();

private:
    // The setup screen's continue: the lobby takes over and the link starts.
    void openLobby(Role role, const QString& address);
    void finishEnding();

    Platform m_platform;
    PlayerLists m_lists = PlayerLists::defaults();
    std::unique_ptr<PlayerArchive> m_archive;
    std::unique_ptr<FrmSplash> m_splash;
    std::unique_ptr<FrmPlayer> m_player;
    QSet<Screen> m_showing;
    QString m_yourName;
    QString m_opponentName;
    bool m_ending = false;
    bool m_ended = false;
};
