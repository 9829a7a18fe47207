#pragma once

#include "app/screen.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class Game;

// Creates each screen's widget the first time the game shows it, and shows and
// hides the widgets as the game asks. Screens whose model is dropped are deleted.
// The main windows (setup, lobby, deck, table) come back where the player left them, in this run
// and the next: their place and size are kept in the settings under Window/.
class ScreenFlow : public QObject {
    Q_OBJECT

public:
    explicit ScreenFlow(Game& game, QObject* parent = nullptr);
    ~ScreenFlow() override;

    using Factory = std::function<QWidget*(Game&)>;
    void setFactory(Screen screen, Factory factory);
    // The widget of a screen, when it has been created.
    QWidget* widget(Screen screen) const;
    // Deletes a screen's widget; the next show creates it anew.
    void unload(Screen screen);

private:
    void onVisibilityChanged(Screen screen, bool shown);
    // A new window opens in the middle of the screen.
    static void centre(QWidget& window);
    // The settings key of a window whose place is kept; empty for the others.
    static QString placeKey(Screen screen);
    // Puts a new window where it was left; false when nothing usable was kept.
    bool restorePlace(Screen screen, QWidget& window);
    void keepPlace(Screen screen, const QWidget& window);

    Game& m_game;
    std::map<Screen, Factory> m_factories;
    std::map<Screen, QPointer<QWidget>> m_widgets;
};
