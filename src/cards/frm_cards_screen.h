#pragma once

#include "cards/frm_cards.h"
#include "cards/graphics.h"
#include "common/card_code.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class CardButton;
class Game;
class LabelButton;
class QFrame;
class QLabel;
class ChatColumn;
class WindowScale;

// The deck screen: the ten side-deck slots along the top, the collection menu (plus,
// minus and flip rows, values 1 to 6) with the trade panel, credits and match wager
// beside it, the mode buttons below, and the chat at the bottom.
class FrmCardsScreen : public QWidget {
    Q_OBJECT

public:
    // The menu's rows, top to bottom.
    static constexpr std::array<CardKind, 3> kRows { CardKind::Plus, CardKind::Minus, CardKind::Flip };

    FrmCardsScreen(Game& game, FrmCards& model, QWidget* parent = nullptr);
    ~FrmCardsScreen() override;

    // The parts a test drives as a player would. Slot 1..10; menu by kind and value 1..6.
    CardButton* slot(int index) const;
    CardButton* menuCard(CardKind kind, int value) const;
    LabelButton* button(DeckButton which) const;
    QWidget* blocker() const { return m_blocker; }

    // The size at which everything fits at scale 1: the window is never made smaller.
    QSize baseSize() const { return m_baseSize; }
    qreal scale() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildSlots();
    QWidget* buildMenu();
    QWidget* buildSide();
    QWidget* buildButtons();
    void buildChat();

    void refresh();
    void refreshSlots();
    void refreshMenu();
    void refreshTrade();

    Game& m_game;
    QPointer<FrmCards> m_model;
    Graphics m_graphics;

    QWidget* m_body;
    std::array<CardButton*, FrmCards::kSlots> m_slots {};
    std::array<std::array<CardButton*, FrmCards::kValues>, 3> m_menu {}; // by row of kRows
    QLabel* m_lblMenuTitle = nullptr;
    QLabel* m_lblHint = nullptr;
    QLabel* m_lblAmountTitle = nullptr;
    std::array<std::array<QLabel*, FrmCards::kValues>, 3> m_counts {};
    QWidget* m_blocker = nullptr;
    QLabel* m_lblDeckFull = nullptr; // says why the collection takes no click

    QFrame* m_frmeTrade = nullptr;
    CardButton* m_tradecard = nullptr;
    QLabel* m_lblBuyorSell = nullptr;
    QLabel* m_lblCost = nullptr;
    QLabel* m_lblAmount = nullptr;
    QLabel* m_lblCredits = nullptr;
    QLabel* m_lblWager = nullptr;

    // By DeckButton: Buy, Sell, Deck, Continue, Trade.
    std::array<LabelButton*, 5> m_buttons {};

    ChatColumn* m_chat = nullptr;

    std::unique_ptr<WindowScale> m_windowScale;
    QSize m_baseSize;
};
