#pragma once

#include "cards/graphics.h"

#include <QWidget>

class FrmSplash;
class Game;

// The start screen: the game's name on six cards and the loading line. A click
// anywhere, or any key, moves on once the profile is loaded.
class FrmSplashScreen : public QWidget {
    Q_OBJECT

public:
    FrmSplashScreen(Game& game, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    Game& m_game;
    FrmSplash& m_model;
    Graphics m_graphics;
};
