#pragma once

#include <QWidget>

// The small screen over the disabled table until the opponent is ready. It only shows its
// text: the waiting model polls and takes it away, and it outlives any one match.
class FrmWaitingScreen : public QWidget {
    Q_OBJECT

public:
    explicit FrmWaitingScreen(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};
