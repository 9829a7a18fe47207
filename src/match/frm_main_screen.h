#pragma once

#include "cards/graphics.h"
#include "rules/rules.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

class CardPlace;
class FlipToggle;
class FrmMain;
class Game;
class LabelButton;
class QLabel;
class ChatColumn;
class RowFrame;
class TurnLamp;
class WinMarkers;
class WindowScale;

// The match table: the opponent's side on top, this player's below, the chat on the right.
// Draws what the table model holds and passes every click and key on to it:
// double-click or 1-4 plays a hand card, the toggle or Shift+1-4 turns a flip card's sign,
// E ends the turn, S stands, Enter goes to the chat line; there Enter (after sending) or
// Escape goes back to the table.
class FrmMainScreen : public QWidget {
    Q_OBJECT

public:
    FrmMainScreen(Game& game, FrmMain& model, QWidget* parent = nullptr);
    ~FrmMainScreen() override;

    // The keys, also written in the tooltips.
    static constexpr Qt::Key kEndTurnKey = Qt::Key_E;
    static constexpr Qt::Key kStandKey = Qt::Key_S;
    // The chat line's words while it is empty: how to start typing, and how to stop.
    static inline const QString kChatIdle = QStringLiteral("Enter: chat");
    static inline const QString kChatTyping = QStringLiteral("Enter or Esc: to the table");

    // The size at which everything fits at scale 1: the window is never made smaller.
    QSize baseSize() const { return m_baseSize; }
    qreal scale() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Side {
        TurnLamp* lamp = nullptr;
        QLabel* name = nullptr;
        QLabel* status = nullptr; // "Your turn", "Bob's turn", "Stood"
        WinMarkers* wins = nullptr;
        QLabel* total = nullptr;
        RowFrame* row = nullptr;
        std::array<CardPlace*, rules::kPlaces> places {};
    };

    void buildTable();
    QLayout* buildTurnButtons();
    void addHoverReset();
    void connectInputs();
    void setUpScaling(QLayout& layout, QWidget& chat);
    QWidget* buildSide(Side& side, bool top);
    QWidget* buildInfo(Side& side);
    QWidget* buildOwnHand();
    QWidget* buildOppHand();
    QWidget* buildChat();
    void refresh();
    void refreshSide(Side& side, bool yours);
    void refreshHand();
    void applyScale(qreal scale);
    // The hand slot (1-4) a key stands for, with whether Shift turns its sign instead.
    static int slotForKey(const QKeyEvent& event, bool& flip);

    Game& m_game;
    QPointer<FrmMain> m_model;
    Graphics m_graphics;
    QWidget* m_play = nullptr;
    Side m_you;
    Side m_opp;
    std::array<CardPlace*, rules::kHandSlots> m_hand {};
    std::array<QLabel*, rules::kHandSlots> m_handKeys {};
    std::array<FlipToggle*, rules::kHandSlots> m_flips {};
    std::array<CardPlace*, rules::kHandSlots> m_oppHand {};
    QLabel* m_score = nullptr;
    QLabel* m_handHint = nullptr;
    std::unique_ptr<WindowScale> m_windowScale;
    QSize m_baseSize;
    LabelButton* m_turn = nullptr;
    LabelButton* m_stand = nullptr;
    ChatColumn* m_chat = nullptr;
};
