#pragma once

#include "match/result_screen.h"

#include <QPointer>

class FrmEndMatch;

// The end-of-match screen: the match's result, then "ok" back to the lobby.
class FrmEndMatchScreen : public ResultScreen {
    Q_OBJECT

public:
    explicit FrmEndMatchScreen(FrmEndMatch& model, QWidget* parent = nullptr);

protected:
    void pressed() override;

private:
    void refresh();

    QPointer<FrmEndMatch> m_model;
};
