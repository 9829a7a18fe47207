#pragma once

#include <QPointer>
#include <QWidget>

class FrmWager;
class Game;
class LabelButton;
class QLabel;
class QLineEdit;

// The wager screen, borderless over the deck screen: whose move it is, the amount,
// the player's credits, and the offer and accept buttons.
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpFields();
    void layOut();
    void connectInputs();
    void refresh();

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
    QLabel* m_lblHint;
};
