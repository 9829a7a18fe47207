/*
 * Builds the deck screen's widgets once, then mirrors the FrmCards model into them. Each changed
 * signal from the model runs refresh, which rereads the slots, menu, trade panel, money labels,
 * buttons and hint. Clicks go the other way: each widget calls the matching model handler through
 * a QPointer that is checked first, so nothing runs once the model is gone. Widgets that hide keep
 * their size, and the window scales its contents above the minimum size measured at construction.
 * Closing and Escape go to the game's link instead of closing the window here.
 */
#include "cards/frm_cards_screen.h"

#include "app/game.h"
#include "app/link.h"
#include "cards/card_button.h"
#include "cards/price_lists.h"
#include "net/chat_log_view.h"
#include "ui/button_hover_reset.h"
#include "ui/chat_column.h"
#include "ui/colours.h"
#include "ui/label_button.h"
#include "ui/window_scale.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Pixel spacing between neighbouring cards, used both in the slot row and in the menu grid.
constexpr int kCardGap = 6;
// The amount title shown until the first refresh replaces it with the model's title for the mode.
const QString kLeftTitle = QStringLiteral("# Left:");

// Makes a label in the game font at the given point size; the parent widget owns it.
QLabel* label(const QString& text, QWidget* parent, qreal size = 10, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(colours::gameFont(size, bold));
    return l;
}

// A hidden part keeps its place, so nothing jumps when the mode changes.
void keepPlace(QWidget& widget)
{
    QSizePolicy policy = widget.sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget.setSizePolicy(policy);
}

// refresh rewrites every label on each model change, so only a label whose text actually differs
// is touched.
void setText(QLabel& label, const QString& text)
{
    if (label.text() != text)
        label.setText(text);
}

// The card's short code. It is both the menu card's accessible name and the key matched against
// the trade panel's lblCard, which selectCard builds the same way.
QString code(CardKind kind, int value) { return kindLetter(kind) + QString::number(value); }

} // namespace

// The build order matters. The trade frame and chat must exist before the background registration
// below uses them. The first refresh runs before the minimum size is measured, so the size allows
// for the real texts.
FrmCardsScreen::FrmCardsScreen(Game& game, FrmCards& model, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_game(game)
    , m_model(&model)
    , m_body(new QWidget(this))
{
    setWindowTitle(FrmCards::kCaption);
    colours::applyLook(*this);
    m_body->setObjectName(QStringLiteral("body"));
    // The frame and blocker rules select by object name, so they apply only to the widgets named
    // frmeTrade and lblBlocker below.
    setStyleSheet(colours::textFieldStyle()
        + QStringLiteral("QFrame#frmeTrade { %1 border-radius: 4px; }"
                         "QWidget#lblBlocker { background: rgba(11, 13, 21, 170); }")
              .arg(colours::outline()));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);

    auto* grid = new QGridLayout(m_body);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(6);
    auto* head = new QHBoxLayout;
    head->setSpacing(16);
    head->addWidget(label(QStringLiteral("side deck"), m_body, 11, true));
    // What a click does now, in words, in the colour that catches the eye.
    m_lblHint = label(QString(), m_body, 10);
    m_lblHint->setObjectName(QStringLiteral("lblHint"));
    m_lblHint->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0);"));
    head->addWidget(m_lblHint, 1);
    // The heading row and the slot row span both grid columns; below them, column 0 holds the menu
    // and column 1 the side column.
    grid->addLayout(head, 0, 0, 1, 2);
    grid->addWidget(buildSlots(), 1, 0, 1, 2, Qt::AlignLeft);
    grid->addItem(new QSpacerItem(0, 8), 2, 0);
    // "(deck full)" beside the title, never over the cards it is about.
    auto* menuHead = new QHBoxLayout;
    menuHead->setSpacing(12);
    m_lblMenuTitle = label(QString(), m_body, 11, true);
    menuHead->addWidget(m_lblMenuTitle);
    m_lblDeckFull = label(FrmCards::kBlocker, m_body, 11, true);
    m_lblDeckFull->setObjectName(QStringLiteral("blockerText"));
    keepPlace(*m_lblDeckFull);
    menuHead->addWidget(m_lblDeckFull);
    menuHead->addStretch(1);
    grid->addLayout(menuHead, 3, 0);
    grid->addWidget(buildMenu(), 4, 0, Qt::AlignLeft | Qt::AlignTop);
    // The side column covers rows 3 and 4, beside both the menu title and the menu.
    grid->addWidget(buildSide(), 3, 1, 2, 1);
    grid->addWidget(buildButtons(), 5, 0, 1, 2);
    buildChat();
    grid->addWidget(m_chat, 6, 0, 1, 2);
    // Extra height goes to the chat row and extra width to the side column, so the cards keep
    // their place at the top left.
    grid->setRowStretch(6, 1);
    grid->setColumnStretch(1, 1);

    auto* reset = new ButtonHoverReset(*this);
    reset->addBackground(*m_body);
    reset->addBackground(m_chat->view());
    reset->addBackground(*m_frmeTrade);

    // txtSendCleared copies the model's current txtSend back into the chat line; the guard skips
    // this once the model is destroyed.
    connect(&model, &FrmCards::changed, this, &FrmCardsScreen::refresh);
    connect(&model, &FrmCards::txtSendCleared, this, [this] {
        if (m_model)
            m_chat->line().setText(m_model->txtSend());
    });
    refresh();
    m_chat->setLog(&model.chatCopy());
    connectChatLine(m_chat->line(), model);

    // Everything fits at scale 1 in this size; a bigger window scales cards and text to fill it.
    m_windowScale = std::make_unique<WindowScale>(*this);
    // The minimum is measured while the layout still sets it. The size constraint is then lifted
    // so this fixed minimum, not the layout, limits the window. The first size is the larger of
    // the minimum and the layout's hint.
    m_baseSize = outer->totalMinimumSize();
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(m_baseSize);
    resize(m_baseSize.expandedTo(outer->totalSizeHint()));
}

FrmCardsScreen::~FrmCardsScreen() = default;

// Reports 1 while no WindowScale exists.
qreal FrmCardsScreen::scale() const { return m_windowScale ? m_windowScale->scale() : 1.0; }

// The scale is derived from how the new size compares with the base size. When it has not changed,
// nothing is redone. Otherwise every CardButton child is rescaled: the slots, menu cards and trade
// card.
void FrmCardsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_windowScale)
        return;
    const qreal scale = WindowScale::fit(m_baseSize, event->size());
    if (scale == m_windowScale->scale())
        return;
    m_windowScale->apply(scale);
    for (CardButton* card : findChildren<CardButton*>())
        card->setScale(scale);
}

// Each slot's click passes its 1-based number to deck_Click, the same numbering slotTip and
// slotTakesClick use.
QWidget* FrmCardsScreen::buildSlots()
{
    auto* row = new QWidget(m_body);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kCardGap);
    for (int i = 1; i <= FrmCards::kSlots; ++i) {
        auto* slot = new CardButton(m_graphics, row);
        slot->setAccessibleName(QStringLiteral("slot %1").arg(i));
        layout->addWidget(slot);
        connect(slot, &CardButton::clicked, this, [this, i] {
            if (m_model)
                m_model->deck_Click(i);
        });
        m_slots[i - 1] = slot;
    }
    return row;
}

// The menu and the blocker share grid cell 0,0 of the area, so the blocker covers the cards
// exactly. Each kind takes two grid rows, the card at 2*row and its count label at 2*row+1. For
// example, Minus (row 1) value 4 sits at grid row 2, column 3, with its count at row 3, column 3.
QWidget* FrmCardsScreen::buildMenu()
{
    auto* area = new QWidget(m_body);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(0, 0, 0, 0);

    auto* cards = new QWidget(area);
    auto* grid = new QGridLayout(cards);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kCardGap);
    grid->setVerticalSpacing(2);
    for (int row = 0; row < int(kRows.size()); ++row) {
        const CardKind kind = kRows[row];
        for (int value = 1; value <= FrmCards::kValues; ++value) {
            auto* card = new CardButton(m_graphics, cards);
            card->setAccessibleName(code(kind, value));
            // The copies owned, under the card.
            auto* count = new QLabel(cards);
            count->setObjectName(QStringLiteral("under ") + code(kind, value));
            QFont countFont = colours::textFont(9);
            countFont.setBold(true);
            count->setFont(countFont);
            count->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            keepPlace(*count);
            grid->addWidget(card, 2 * row, value - 1, Qt::AlignHCenter);
            grid->addWidget(count, 2 * row + 1, value - 1);
            connect(card, &CardButton::clicked, this, [this, kind, value] {
                if (m_model)
                    m_model->menu_Click(kind, value);
            });
            m_menu[row][value - 1] = card;
            m_counts[row][value - 1] = count;
        }
    }
    stack->addWidget(cards, 0, 0);

    // Lies over the whole menu: while it shows, clicks stop here and the cards look dimmed.
    m_blocker = new QWidget(area);
    // Lets the plain widget paint the translucent background that the constructor's style sheet
    // gives to lblBlocker.
    m_blocker->setAttribute(Qt::WA_StyledBackground);
    m_blocker->setObjectName(QStringLiteral("lblBlocker"));
    m_blocker->setCursor(Qt::ForbiddenCursor);
    stack->addWidget(m_blocker, 0, 0);
    // Kept above the cards in stacking order so it receives the clicks meant for them.
    m_blocker->raise();
    return area;
}

QWidget* FrmCardsScreen::buildSide()
{
    auto* side = new QWidget(m_body);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto* money = new QGridLayout;
    money->setHorizontalSpacing(12);
    m_lblCredits = label(QString(), side, 11, true);
    m_lblWager = label(QString(), side, 11, true);
    m_lblCredits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblWager->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    money->addWidget(label(QStringLiteral("Credits"), side), 0, 0);
    money->addWidget(m_lblCredits, 0, 1);
    money->addWidget(label(QStringLiteral("Match Wager"), side), 1, 0);
    money->addWidget(m_lblWager, 1, 1);
    money->setColumnStretch(1, 1);
    column->addLayout(money);
    column->addSpacing(6);

    m_frmeTrade = new QFrame(side);
    m_frmeTrade->setObjectName(QStringLiteral("frmeTrade"));
    keepPlace(*m_frmeTrade);
    auto* trade = new QGridLayout(m_frmeTrade);
    trade->setContentsMargins(10, 8, 10, 8);
    trade->setHorizontalSpacing(10);
    m_tradecard = new CardButton(m_graphics, m_frmeTrade);
    m_lblBuyorSell = label(QString(), m_frmeTrade);
    m_lblCost = label(QString(), m_frmeTrade, 10, true);
    m_lblAmount = label(QString(), m_frmeTrade, 10, true);
    m_lblCost->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblAmount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts with the caption "buy". refresh replaces it with the model's Trade caption whenever
    // that caption is non-empty.
    auto* cmdTrade = new LabelButton(QStringLiteral("buy"), LabelButtonKind::Full, m_frmeTrade);
    keepPlace(*cmdTrade);
    trade->addWidget(m_tradecard, 0, 0, 3, 1, Qt::AlignCenter);
    trade->addWidget(m_lblBuyorSell, 0, 1);
    trade->addWidget(m_lblCost, 0, 2);
    m_lblAmountTitle = label(kLeftTitle, m_frmeTrade);
    trade->addWidget(m_lblAmountTitle, 1, 1);
    trade->addWidget(m_lblAmount, 1, 2);
    trade->addWidget(cmdTrade, 2, 1, 1, 2, Qt::AlignRight);
    trade->setColumnStretch(2, 1);
    connect(cmdTrade, &LabelButton::clicked, this, [this] {
        if (m_model)
            m_model->cmdTrade_Click();
    });
    // Filed under Trade with the bottom buttons, so refresh sets its caption, visibility and
    // tooltip in the same loop.
    m_buttons[int(DeckButton::Trade)] = cmdTrade;
    column->addWidget(m_frmeTrade);
    column->addStretch(1);
    return side;
}

QWidget* FrmCardsScreen::buildButtons()
{
    auto* row = new QWidget(m_body);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    // Each button stores a pointer to its FrmCards handler. It is called through m_model.data()
    // only while the model still exists.
    const auto add = [&](DeckButton which, const QString& caption, void (FrmCards::*click)()) {
        auto* button = new LabelButton(caption, LabelButtonKind::Full, row);
        keepPlace(*button);
        connect(button, &LabelButton::clicked, this, [this, click] {
            if (m_model)
                (m_model.data()->*click)();
        });
        m_buttons[int(which)] = button;
        layout->addWidget(button);
    };
    add(DeckButton::Buy, QStringLiteral("buy"), &FrmCards::cmdBuy_Click);
    add(DeckButton::Sell, QStringLiteral("sell"), &FrmCards::cmdSell_Click);
    add(DeckButton::Deck, QStringLiteral("deck"), &FrmCards::cmdDeck_Click);
    // The stretch pushes confirm to the far right, apart from the mode buttons.
    layout->addStretch(1);
    add(DeckButton::Continue, QStringLiteral("confirm"), &FrmCards::cmdcontinue_Click);
    return row;
}

void FrmCardsScreen::buildChat()
{
    m_chat = new ChatColumn(QStringLiteral("Chat: Enter sends the line.\nTyping \"/quit\" leaves the match at once."), m_body);
    m_chat->view().setMinimumHeight(90);
    m_chat->line().setFont(colours::textFont());
}

// Returns null for any number outside 1..kSlots.
CardButton* FrmCardsScreen::slot(int index) const
{
    return index >= 1 && index <= FrmCards::kSlots ? m_slots[index - 1] : nullptr;
}

// The kind is looked up by its position in kRows. For example, Flip value 6 gives m_menu[2][5]. An
// unlisted kind or a value outside 1..kValues gives null.
CardButton* FrmCardsScreen::menuCard(CardKind kind, int value) const
{
    if (value < 1 || value > FrmCards::kValues)
        return nullptr;
    for (int row = 0; row < int(kRows.size()); ++row) {
        if (kRows[row] == kind)
            return m_menu[row][value - 1];
    }
    return nullptr;
}

LabelButton* FrmCardsScreen::button(DeckButton which) const { return m_buttons[int(which)]; }

// Disabling the body disables every child widget at once while the model is disabled or confirmed.
void FrmCardsScreen::refresh()
{
    if (!m_model)
        return;
    m_body->setEnabled(m_model->enabled() && !m_model->confirmed());
    refreshSlots();
    refreshMenu();
    refreshTrade();
    setText(*m_lblCredits, m_model->lblCredits());
    setText(*m_lblWager, m_model->lblWager());
    for (const DeckButton which :
        { DeckButton::Buy, DeckButton::Sell, DeckButton::Deck, DeckButton::Continue, DeckButton::Trade }) {
        LabelButton& button = *m_buttons[int(which)];
        const QString caption = m_model->buttonCaption(which);
        // An empty caption leaves the button's previous caption in place, as happens for Trade
        // before any mode has set its text.
        if (!caption.isEmpty())
            button.setCaption(caption);
        showbutton(button, m_model->buttonVisible(which));
        const QString tip = m_model->buttonTip(which);
        if (button.toolTip() != tip)
            button.setToolTip(tip);
    }
    setText(*m_lblHint, m_model->hint());
}

// A slot is clickable only when the model accepts the click and the button actually shows a card.
void FrmCardsScreen::refreshSlots()
{
    for (int i = 1; i <= FrmCards::kSlots; ++i) {
        const DeckSlot& slot = m_model->slot(i);
        CardButton& button = *m_slots[i - 1];
        button.setFace(slot.deck, slot.dl);
        button.setClickable(m_model->slotTakesClick(i) && button.showsCard());
        const QString tip = m_model->slotTip(i);
        if (button.toolTip() != tip)
            button.setToolTip(tip);
    }
}

void FrmCardsScreen::refreshMenu()
{
    const FrmCards& model = *m_model;
    const bool buying = model.mode() == DeckMode::Buying;
    setText(*m_lblMenuTitle, buying ? QStringLiteral("shop") : QStringLiteral("collection"));
    // The blocker and the "(deck full)" text always show and hide together.
    const bool blocked = model.blockerVisible();
    m_blocker->setVisible(blocked);
    m_lblDeckFull->setVisible(blocked);
    const TradePanel& trade = model.trade();
    // The same "?" placeholder as kUnselected: no card is highlighted while nothing is selected.
    const bool selecting = trade.tradecardval != QLatin1String("?");
    for (int row = 0; row < int(kRows.size()); ++row) {
        for (int value = 1; value <= FrmCards::kValues; ++value) {
            const MenuPlace& place = model.menuPlace(kRows[row], value);
            CardButton& card = *m_menu[row][value - 1];
            // The shop shows what the player cannot afford yet too, dimmed, so its prices are known.
            const bool outOfReach = model.menuShowsUnaffordable(kRows[row], value);
            // showAffordableCards hides unaffordable places in the model. Here their face and
            // number are forced visible and dimmed instead. They still take no click, because
            // menuTakesClick reads the model's hidden face.
            if (outOfReach)
                card.setFace(CardPicture { place.face.name, true }, CardLabel { place.number.caption, true });
            else
                card.setFace(place.face, place.number);
            card.setDimmed(outOfReach);
            const QString tip = model.menuTip(kRows[row], value);
            if (card.toolTip() != tip)
                card.setToolTip(tip);
            // Under each card: the copies owned, or in the shop, where counts are hidden, the price.
            QLabel& under = *m_counts[row][value - 1];
            // In the shop the price entry is always shown, dimmed like its card when out of reach.
            // Elsewhere the colour rule is dropped and the label shows "×" with the owned count,
            // visible as the model says.
            if (buying) {
                setText(under, m_game.prices().entry(kRows[row], value));
                under.setVisible(true);
                const QString colour
                    = QStringLiteral("color: %1;").arg((outOfReach ? colours::dimmed : colours::normal).name());
                if (under.styleSheet() != colour)
                    under.setStyleSheet(colour);
            } else {
                if (!under.styleSheet().isEmpty())
                    under.setStyleSheet(QString());
                setText(under, QStringLiteral("\u00D7") + place.count.caption);
                under.setVisible(place.count.visible);
            }
            card.setClickable(model.menuTakesClick(kRows[row], value) && card.showsCard());
            // Highlights the menu card whose code matches the one selected into the trade panel.
            card.setSelected(selecting && trade.lblCard == code(kRows[row], value));
        }
    }
}

void FrmCardsScreen::refreshTrade()
{
    const TradePanel& trade = m_model->trade();
    m_frmeTrade->setVisible(trade.visible);
    // The trade card's label is always visible, so "?" shows on it while no card is selected.
    m_tradecard->setFace(trade.tradecard, CardLabel { trade.tradecardval, true });
    setText(*m_lblBuyorSell, trade.lblBuyorSell);
    setText(*m_lblCost, m_model->tradeCostText());
    setText(*m_lblAmountTitle, m_model->tradeAmountTitle());
    setText(*m_lblAmount, m_model->tradeAmountText());
}

// The close is refused here; the link decides whether and when the match window goes.
void FrmCardsScreen::closeEvent(QCloseEvent* event)
{
    // The window stays until the game has its answer: a wagered match is left only on purpose.
    event->ignore();
    m_game.link().closeMatchWindow();
}

// The order of checks matters. Escape in the chat line is handled before the general Escape, and
// Enter in any QLineEdit is passed on instead of confirming. cmdcontinue_Click is called directly
// and left to refuse when confirming is not allowed.
void FrmCardsScreen::keyPressEvent(QKeyEvent* event)
{
    // Escape in the chat line only leaves the line: a half-typed message is no reason to go.
    if (event->key() == Qt::Key_Escape && focusWidget() == &m_chat->line()) {
        setFocus();
        return;
    }
    // Enter confirms, as the button does and only when it would; in a text line Enter is the line's.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !qobject_cast<QLineEdit*>(focusWidget())) {
        if (m_model)
            m_model->cmdcontinue_Click();
        return;
    }
    // Escape leaves the match for the setup screen, asking first when a wager is at stake.
    if (event->key() == Qt::Key_Escape) {
        m_game.link().escapeMatch();
        return;
    }
    QWidget::keyPressEvent(event);
}
