#pragma once

#include <QWidget>

class Game;

// The small screen over the disabled table until the opponent is ready. It shows its text and,
// once the opponent has kept it waiting too long, the peer-move watch's notice with Leave: the
// waiting model polls and takes it away, and it outlives any one match.
class FrmWaitingScreen : public QWidget {
    Q_OBJECT

public:
    explicit FrmWaitingScreen(Game& game, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
