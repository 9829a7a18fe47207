#pragma once

#include <QPointer>
#include <QWidget>

class FrmWager;
class Game;
class LabelButton;
class QLabel;
class QLineEdit;

// The wager screen, a framed box inside the deck window, kept in its middle: whose move it is, the amount,
// the player's credits, and the offer and accept buttons; below them why a button is not
// there and why only 0 can be staked.
class FrmWagerScreen : public QWidget {
    Q_OBJECT

public:
    FrmWagerScreen(Game& game, FrmWager& model, QWidget* parent = nullptr);

    QLineEdit* amountField() const { return m_txtWager; }
    LabelButton* offerButton() const { return m_offer; }
    LabelButton* acceptButton() const { return m_accept; }
    // "your move" or the peer's, as the player reads it.
    QString moveText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpFields();
    void layOut();
    void connectInputs();
    void refresh();
    // The fixed size: the width stays, the height takes the lines that show.
    void fit();
    // In the middle of the deck window.
    void placeOverParent();

    Game& m_game;
    QPointer<FrmWager> m_model;
    QLabel* m_lblYou;
    QLabel* m_lblThem;
    QLabel* m_lblMove;
    QLineEdit* m_txtWager;
    QLabel* m_lblCredits;
    LabelButton* m_offer;
    // The offer button's caption alone ("Waiting..."): text without anything to click.
    QLabel* m_lblWaiting;
    LabelButton* m_accept;
    // Accept's caption, dimmed in its frame, while the offer has not been shown for its moment.
    QLabel* m_lblAcceptSoon;
    // "The offer changed from 5 to 45."
    QLabel* m_lblChange;
    QLabel* m_lblHint;
    // Why only a match for 0 credits can be played.
    QLabel* m_lblRefusal;
    QWidget* m_notice = nullptr;
};
