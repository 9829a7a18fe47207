#pragma once

#include <QWidget>

class FrmPlayer;
class Game;
class LabelButton;
class QComboBox;
class NetworkGamesView;
class QLabel;
class QLineEdit;
class QRadioButton;

// The setup screen: draws the setup model and forwards what the player types and clicks.
class FrmPlayerScreen : public QWidget {
    Q_OBJECT

public:
    FrmPlayerScreen(Game& game, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Back from the settings window: what hosting will do may have changed there.
    void changeEvent(QEvent* event) override;

private:
    void setUpFields();
    void layOut();
    void connectInputs();
    void refresh();

    Game& m_game;
    FrmPlayer& m_model;
    QLineEdit* m_txtPlayerName;
    QLineEdit* m_txtIP;
    QRadioButton* m_optServer;
    QRadioButton* m_optJoin;
    QRadioButton* m_optComputer;
    QComboBox* m_cboLevel; // the computer's level, shown while "Computer" is chosen
    QLabel* m_lblHint;
    QLabel* m_lblPrec;
    QLabel* m_lblHosting;
    NetworkGamesView* m_lstGames;
    QLabel* m_lblStats;
    LabelButton* m_continue;
};
