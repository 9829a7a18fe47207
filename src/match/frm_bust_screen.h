#pragma once

#include "match/result_screen.h"

#include <QPointer>

class FrmBust;
class Game;

// The end-of-set screen over the table: the set's result, then "continue", then "waiting...".
class FrmBustScreen : public ResultScreen {
    Q_OBJECT

public:
    FrmBustScreen(Game& game, FrmBust& model, QWidget* parent = nullptr);

protected:
    void pressed() override;

private:
    void refresh();

    QPointer<FrmBust> m_model;
};
