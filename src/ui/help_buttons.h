#pragma once

#include <QObject>

class Game;
class QWidget;

// "help" and "settings" side by side, for the corner of a screen where a player looks for them.
QWidget* helpAndSettingsButtons(Game& game, QWidget* parent);

// F1 anywhere in the program opens "How to play" over the window it was pressed in.
class HelpKey : public QObject {
    Q_OBJECT

public:
    HelpKey(Game& game, QObject* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Game& m_game;
};
