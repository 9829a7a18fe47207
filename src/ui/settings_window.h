#pragma once

#include <QWidget>

#include <optional>

class Game;
class QCheckBox;
class QSlider;

// The player's choices: sound and its volume, full screen, the router's port and wagers with games
// that cannot prove their cards. Each change is written to the settings file at once; one that
// cannot be written is said so and the control goes back to what the file holds.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static inline const char* const kObjectName = "settingsWindow";
    static inline const QString kRouterNote = QStringLiteral("Ask the router to open the game's port when hosting");

    // Shows the one settings window over `over`'s window, making it when there is none.
    static SettingsWindow* open(Game& game, QWidget* over);
    static SettingsWindow* current();

    // Full screen or not, as the settings say, for one of the game's own windows.
    static void applyWindowMode(QWidget& window, bool fullScreen);

    SettingsWindow(Game& game, QWidget* parent);

private:
    void layOut();
    void connectControls();
    // Shows the settings file's values in the controls, without storing anything.
    void refresh();
    // After a change: the message when it could not be stored, and the file's values back.
    void stored(const std::optional<QString>& failure);
    void applyFullScreen();

    Game& m_game;
    QCheckBox* m_sound;
    QSlider* m_volume;
    QCheckBox* m_fullScreen;
    QCheckBox* m_openRouterPort;
    QCheckBox* m_wagerUnproven;
};
