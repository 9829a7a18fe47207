/*
 * Builds the match window and keeps it in step with a FrmMain model. The constructor assembles the
 * table grid, the turn buttons and the chat column. It then connects every click and key to a
 * model method and calls refresh on each changed signal, which copies the model's state into the
 * widgets. m_model is a QPointer, so each call into the model first checks that it still exists.
 * Resizing derives one scale from the minimum size found at construction and pushes it to every
 * card-like child, while closing the window is handed to the game's link.
 */
#include "match/frm_main_screen.h"

#include "app/game.h"
#include "app/link.h"
#include "match/frm_main.h"
#include "match/table_parts.h"
#include "net/chat_log_view.h"
#include "rules/rules.h"
#include "ui/button_hover_reset.h"
#include "ui/chat_column.h"
#include "ui/colours.h"
#include "ui/label_button.h"
#include "ui/peer_notice_strip.h"
#include "ui/window_scale.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// Pixel gap between neighbouring card places, shared by both table rows and both hands.
constexpr int kPlaceGap = 5;
constexpr int kInfoWidth = 132;
// Used both as each total label's fixed width and as the grid's minimum width for the totals
// column, so the two agree.
constexpr int kTotalWidth = 80;
constexpr int kChatWidth = 190;

// Shift with a digit key gives the shifted symbol on most layouts.
struct ShiftedDigit {
    Qt::Key key;
    int slot;
};
// Maps symbol keys to slots, with several symbols for some digits to cover different layouts; for
// example Shift+3 reported as Key_sterling still gives slot 3.
constexpr std::array<ShiftedDigit, 7> kShiftedDigits { {
    { Qt::Key_Exclam, 1 },
    { Qt::Key_At, 2 },
    { Qt::Key_QuoteDbl, 2 },
    { Qt::Key_NumberSign, 3 },
    { Qt::Key_sterling, 3 },
    { Qt::Key_section, 3 },
    { Qt::Key_Dollar, 4 },
} };

// Skips the call when the text is unchanged, because refresh rewrites every label on each model
// change and QLabel::setText would otherwise relayout and repaint.
void setTextIfNew(QLabel& label, const QString& text)
{
    if (label.text() != text)
        label.setText(text);
}

// Sets the text colour for both the active and the disabled state, so labels keep their colour
// when refresh disables the whole table.
void setForeground(QWidget& widget, const QColor& colour)
{
    const QPalette& now = widget.palette();
    // Leaves the widget alone if it already carries its own palette with this colour in both
    // states, which avoids a palette change on every refresh.
    if (widget.testAttribute(Qt::WA_SetPalette) && now.color(QPalette::Active, QPalette::WindowText) == colour
        && now.color(QPalette::Disabled, QPalette::WindowText) == colour)
        return;
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    widget.setPalette(palette);
}

QLabel* makeLabel(QWidget* parent, const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setAlignment(align);
    // The table stays blue while it waits behind a result.
    setForeground(*label, colours::normal);
    return label;
}

// Builds the tooltip for hand slot 1-4; the Shift hint is added only when that slot's flip toggle
// is shown.
QString handTip(int slot, bool flip)
{
    QString tip = QStringLiteral("Click to pick this card; double-click or press %1 to play it").arg(slot);
    if (flip)
        tip += QStringLiteral("; Shift+%1 turns its sign").arg(slot);
    return tip;
}

} // namespace

// Order matters here: widgets must exist before connectInputs and addHoverReset use them, and
// setUpScaling measures the layout only after refresh has filled it with text.
FrmMainScreen::FrmMainScreen(Game& game, FrmMain& model, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_game(game)
    , m_model(&model)
{
    setWindowTitle(FrmMain::kCaption);
    colours::applyLook(*this);
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(colours::textFieldStyle({ QStringLiteral("QPlainTextEdit"), QStringLiteral("QLineEdit") }, false));

    // buildTable fills m_play, the hand arrays and both Side structs; everything below reads those
    // members.
    buildTable();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 14, 12, 14);
    layout->setSpacing(12);
    layout->addWidget(m_play, 1, Qt::AlignCenter);
    QWidget* chat = buildChat();
    layout->addWidget(chat);

    // Runs after buildChat because it registers the chat view, and after buildTable because it
    // takes a one-time snapshot of the table's children.
    addHoverReset();
    connectInputs();
    connect(&model, &FrmMain::changed, this, &FrmMainScreen::refresh);
    refresh();
    m_chat->setLog(model.chatLog());
    connectChatLine(m_chat->line(), model);

    setUpScaling(*layout, *chat);
    // Takes focus last so that digit, E and S keys reach keyPressEvent rather than the chat line.
    setFocus();
}

// m_play: the two rows with their hands, totals and win markers, and the turn buttons.
void FrmMainScreen::buildTable()
{
    m_play = new QWidget(this);
    auto* grid = new QGridLayout(m_play);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Opponent: hand above its row; this player: hand below, with the turn buttons beside it.
    grid->addWidget(buildOppHand(), 0, 1, Qt::AlignLeft | Qt::AlignBottom);
    // buildInfo also creates m_opp.total, which the grid places two lines below; it must therefore
    // run before that addWidget.
    grid->addWidget(buildInfo(m_opp), 1, 0);
    grid->addWidget(buildSide(m_opp, true), 1, 1);
    grid->addWidget(m_opp.total, 1, 2);
    auto* divider = new QFrame(m_play);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    setForeground(*divider, colours::faint(60));
    grid->addWidget(divider, 2, 1, 1, 2);
    // The set score between the two sides' win markers, counted as they sit: the opponent's first.
    m_score = makeLabel(m_play, colours::gameFont(11, true));
    m_score->setObjectName(QStringLiteral("setScore"));
    grid->addWidget(m_score, 2, 0);
    grid->addWidget(buildInfo(m_you), 3, 0);
    grid->addWidget(buildSide(m_you, false), 3, 1);
    grid->addWidget(m_you.total, 3, 2);
    grid->addWidget(buildOwnHand(), 4, 1, Qt::AlignLeft | Qt::AlignTop);
    // How to play the hand card the player has picked, or how to pick one.
    m_handHint = makeLabel(m_play, colours::textFont(10));
    m_handHint->setObjectName(QStringLiteral("handHint"));
    setForeground(*m_handHint, colours::hover);
    m_handHint->setMinimumHeight(QFontMetrics(m_handHint->font()).lineSpacing());
    grid->addWidget(m_handHint, 5, 0, 1, 3);
    grid->addLayout(buildTurnButtons(), 4, 2);
    // Under the player's hand, while the opponent keeps the table waiting.
    grid->addWidget(new PeerNoticeStrip(m_game, m_play, [this] { return m_model && m_model->setRunning(); }), 5, 0, 1, 3);
    grid->setColumnMinimumWidth(0, kInfoWidth);
    grid->setColumnMinimumWidth(2, kTotalWidth);
}

// Returns the two turn buttons in a column layout that the caller places beside the player's hand.
QLayout* FrmMainScreen::buildTurnButtons()
{
    // The keys are written on the buttons themselves.
    m_turn = new LabelButton(FrmMain::kEndTurn + QStringLiteral(" (E)"), LabelButtonKind::CaptionOnly, m_play);
    m_stand = new LabelButton(FrmMain::kStand + QStringLiteral(" (S)"), LabelButtonKind::CaptionOnly, m_play);
    pairButtons(*m_turn, *m_stand);
    for (LabelButton* button : { m_turn, m_stand }) {
        button->setFont(colours::gameFont(13, true));
        // Hidden between turns; the buttons must not shift the table when they come and go.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
    }
    m_turn->setObjectName(QStringLiteral("endTurn"));
    m_stand->setObjectName(QStringLiteral("stand"));
    m_turn->setToolTip(QStringLiteral("End your turn (E)"));
    m_stand->setToolTip(QStringLiteral("Stand on your total (S)"));
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_turn, 0, Qt::AlignHCenter);
    buttons->addWidget(m_stand, 0, Qt::AlignHCenter);
    buttons->addStretch();
    return buttons;
}

// Registers every non-button child of the table, plus the chat view, as background for
// ButtonHoverReset; widgets created after this call are not registered.
void FrmMainScreen::addHoverReset()
{
    auto* reset = new ButtonHoverReset(*this);
    // Everything on the table but the two buttons counts as its background: the cards cover most of it.
    reset->addBackground(*m_play);
    for (QWidget* part : m_play->findChildren<QWidget*>()) {
        if (!qobject_cast<LabelButton*>(part))
            reset->addBackground(*part);
    }
    reset->addBackground(m_chat->view());
}

// Lambdas capture the 1-based slot i, which is the numbering the model's methods take; the widget
// arrays are indexed with i - 1.
void FrmMainScreen::connectInputs()
{
    // After a click, the caption is set back to the normal colour whether or not a model is still
    // attached.
    connect(m_turn, &LabelButton::clicked, this, [this] {
        if (m_model)
            m_model->cmdTurn_Click();
        colourbutton(*m_turn, colours::normal);
    });
    connect(m_stand, &LabelButton::clicked, this, [this] {
        if (m_model)
            m_model->cmdStand_Click();
        colourbutton(*m_stand, colours::normal);
    });
    for (int i = 1; i <= rules::kHandSlots; ++i) {
        connect(m_hand.at(i - 1), &CardPlace::clicked, this, [this, i] {
            if (m_model)
                m_model->selectHand(i);
        });
        connect(m_hand.at(i - 1), &CardPlace::doubleClicked, this, [this, i] {
            if (m_model)
                m_model->imgYourDeck_DblClick(i);
        });
        connect(m_flips.at(i - 1), &FlipToggle::clicked, this, [this, i] {
            if (m_model)
                m_model->imgFlip_Click(i);
        });
    }
}

// Registers the info columns (found by the object name "info"), the totals and the chat as
// fixed-width parts. It then records the layout's minimum as the scale-1 base size.
void FrmMainScreen::setUpScaling(QLayout& layout, QWidget& chat)
{
    // Everything fits at scale 1 in this size; a bigger window scales cards and text to fill it.
    m_windowScale = std::make_unique<WindowScale>(*this);
    for (QWidget* fixed : m_play->findChildren<QWidget*>(QStringLiteral("info")))
        m_windowScale->addFixedWidth(*fixed);
    m_windowScale->addFixedWidth(*m_you.total);
    m_windowScale->addFixedWidth(*m_opp.total);
    m_windowScale->addFixedWidth(chat);
    m_baseSize = layout.totalMinimumSize();
    // With the layout's own constraint off, setMinimumSize alone limits the window, so it can grow
    // beyond the layout's preferred size.
    layout.setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(m_baseSize);
    // Opens at the size hint, or at the base size if the hint is smaller in either dimension.
    resize(m_baseSize.expandedTo(layout.totalSizeHint()));
}

FrmMainScreen::~FrmMainScreen() = default;

// Reports 1.0 until setUpScaling has created the scaler.
qreal FrmMainScreen::scale() const { return m_windowScale ? m_windowScale->scale() : 1.0; }

void FrmMainScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // m_windowScale is null during construction, so resizes before setUpScaling are passed through
    // without scaling.
    if (m_windowScale)
        applyScale(WindowScale::fit(m_baseSize, event->size()));
}

// Pushes one scale factor to the scaler and to every card place, lamp, win marker set and flip
// toggle under this window.
void FrmMainScreen::applyScale(qreal scale)
{
    // A resize that maps to the current scale changes nothing, so the walk over all children is
    // skipped.
    if (scale == m_windowScale->scale())
        return;
    m_windowScale->apply(scale);
    for (CardPlace* place : findChildren<CardPlace*>())
        place->setScale(scale);
    for (TurnLamp* lamp : findChildren<TurnLamp*>())
        lamp->setScale(scale);
    for (WinMarkers* markers : findChildren<WinMarkers*>())
        markers->setScale(scale);
    for (FlipToggle* toggle : findChildren<FlipToggle*>())
        toggle->setScale(scale);
    // The hint's line spacing is read again after scaling, so its reserved row follows its current
    // font.
    m_handHint->setMinimumHeight(QFontMetrics(m_handHint->font()).lineSpacing());
}

// Builds one side's left column: lamp and name, status line and win markers, centred vertically by
// the stretches. The side is told apart by comparing its address with m_you.
QWidget* FrmMainScreen::buildInfo(Side& side)
{
    auto* info = new QWidget(m_play);
    info->setObjectName(QStringLiteral("info"));
    info->setFixedWidth(kInfoWidth);
    auto* column = new QVBoxLayout(info);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->setSpacing(6);
    side.lamp = new TurnLamp(info);
    side.lamp->setObjectName(&side == &m_you ? QStringLiteral("shpYourTurn") : QStringLiteral("shpOppTurn"));
    side.name = makeLabel(info, colours::gameFont(12, true));
    head->addWidget(side.lamp);
    head->addWidget(side.name, 1);
    column->addStretch();
    column->addLayout(head);
    // What this side is doing, in words beside its lamp.
    side.status = makeLabel(info, colours::gameFont(10, true));
    side.status->setObjectName(&side == &m_you ? QStringLiteral("yourStatus") : QStringLiteral("oppStatus"));
    side.status->setMinimumHeight(QFontMetrics(side.status->font()).lineSpacing());
    setForeground(*side.status, colours::hover);
    column->addWidget(side.status);
    side.wins = new WinMarkers(m_graphics, info);
    side.wins->setObjectName(&side == &m_you ? QStringLiteral("yourWins") : QStringLiteral("oppWins"));
    column->addWidget(side.wins, 0, Qt::AlignLeft);
    column->addStretch();
    // The total is parented to m_play rather than to info, because buildTable places it in the
    // grid's third column.
    side.total = makeLabel(m_play, colours::gameFont(28, true), Qt::AlignCenter);
    side.total->setFixedWidth(kTotalWidth);
    side.total->setObjectName(&side == &m_you ? QStringLiteral("lblYourTotal") : QStringLiteral("lblOppTotal"));
    return info;
}

// Fills side.places through a reference into the array; object names here count from 0, while the
// hand names count from 1.
QWidget* FrmMainScreen::buildSide(Side& side, bool top)
{
    side.row = new RowFrame(m_play);
    auto* row = new QHBoxLayout(side.row);
    row->setContentsMargins(10, 9, 10, 9);
    row->setSpacing(kPlaceGap);
    for (int i = 0; i < rules::kPlaces; ++i) {
        CardPlace*& place = side.places.at(i);
        place = new CardPlace(m_graphics, side.row);
        place->setObjectName((top ? QStringLiteral("oppPlay%1") : QStringLiteral("yourPlay%1")).arg(i));
        place->setOutlined(true);
        row->addWidget(place);
    }
    side.row->setAccessibleName(top ? QStringLiteral("opponent's cards") : QStringLiteral("your cards"));
    return side.row;
}

QWidget* FrmMainScreen::buildOppHand()
{
    auto* hand = new QWidget(m_play);
    auto* row = new QHBoxLayout(hand);
    row->setContentsMargins(10, 0, 0, 0);
    row->setSpacing(kPlaceGap);
    for (int i = 0; i < rules::kHandSlots; ++i) {
        CardPlace*& place = m_oppHand.at(i);
        place = new CardPlace(m_graphics, hand);
        place->setObjectName(QStringLiteral("oppDeck%1").arg(i + 1));
        row->addWidget(place);
    }
    return hand;
}

// Each slot is a grid column with three rows: card, key number and flip toggle.
QWidget* FrmMainScreen::buildOwnHand()
{
    auto* hand = new QWidget(m_play);
    auto* grid = new QGridLayout(hand);
    grid->setContentsMargins(10, 0, 0, 0);
    grid->setHorizontalSpacing(kPlaceGap);
    grid->setVerticalSpacing(2);
    for (int i = 0; i < rules::kHandSlots; ++i) {
        m_hand.at(i) = new CardPlace(m_graphics, hand);
        m_hand.at(i)->setObjectName(QStringLiteral("yourDeck%1").arg(i + 1));
        m_handKeys.at(i) = makeLabel(hand, colours::textFont(10), Qt::AlignCenter);
        m_handKeys.at(i)->setText(QString::number(i + 1));
        m_flips.at(i) = new FlipToggle(m_graphics, hand);
        m_flips.at(i)->setObjectName(QStringLiteral("flip%1").arg(i + 1));
        m_flips.at(i)->setToolTip(QStringLiteral("Turn the sign of this card (Shift+%1)").arg(i + 1));
        // Hidden key labels and toggles keep their space, so the card columns stay aligned
        // whatever the hand holds.
        for (QWidget* part : { static_cast<QWidget*>(m_handKeys.at(i)), static_cast<QWidget*>(m_flips.at(i)) }) {
            QSizePolicy policy = part->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            part->setSizePolicy(policy);
        }
        grid->addWidget(m_hand.at(i), 0, i);
        grid->addWidget(m_handKeys.at(i), 1, i);
        grid->addWidget(m_flips.at(i), 2, i);
    }
    return hand;
}

// The chat line is filtered by eventFilter, which swaps its placeholder on focus changes.
QWidget* FrmMainScreen::buildChat()
{
    m_chat = new ChatColumn(
        QStringLiteral("Chat (Enter on the table): Enter sends the line and goes back to the table,\n"
                       "Escape goes back without sending. Typing \"/quit\" leaves the match at once."),
        this);
    // The empty line says how to get in and, while typing, how to get out again.
    m_chat->line().installEventFilter(this);
    m_chat->line().setPlaceholderText(kChatIdle);
    m_chat->setFixedWidth(kChatWidth);
    // The log view takes focus only on a click, so tabbing moves between the table and the chat
    // line.
    m_chat->view().setFocusPolicy(Qt::ClickFocus);
    m_chat->view().setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chat->line().setFont(colours::textFont(10));
    return m_chat;
}

// Rereads the whole model on every changed signal; refreshSide and refreshHand rely on the null
// check made here.
void FrmMainScreen::refresh()
{
    if (!m_model)
        return;
    const FrmMain& table = *m_model;
    m_play->setEnabled(table.enabled());
    refreshSide(m_you, true);
    refreshSide(m_opp, false);
    refreshHand();
    for (int i = 1; i <= rules::kHandSlots; ++i)
        m_oppHand.at(i - 1)->setFace(table.imgOppDeck(i), CardLabel { QString(), false });
    setTextIfNew(*m_score, QStringLiteral("sets ") + table.setScore());
    const QString scoreTip = QStringLiteral("Sets won: %1 (above) \u2013 you (below). Three take the match.")
                                 .arg(table.lblOppName().isEmpty() ? QStringLiteral("your opponent") : table.lblOppName());
    if (m_score->toolTip() != scoreTip)
        m_score->setToolTip(scoreTip);
    setTextIfNew(*m_handHint, table.handHint());
    // A button that goes while it has the focus hands it to the table, not on to the chat line,
    // so the keys keep playing.
    if ((m_turn->hasFocus() && !table.lblTurnVisible()) || (m_stand->hasFocus() && !table.lblStandVisible()))
        setFocus();
    // Focus is moved before the buttons are hidden; the reverse order would let Qt pass it on
    // first.
    showbutton(*m_turn, table.lblTurnVisible());
    m_turn->setEnabled(table.canEndTurn());
    showbutton(*m_stand, table.lblStandVisible());
    m_stand->setEnabled(table.canStand());
    // Copies the model's pending chat text into the line.
    m_chat->setLine(table.txtSend());
}

// Fills one side from the model's matching accessors; `yours` selects which accessor is read each
// time.
void FrmMainScreen::refreshSide(Side& side, bool yours)
{
    const FrmMain& table = *m_model;
    const QString name = yours ? table.lblYourName() : table.lblOppName();
    setTextIfNew(*side.name, name);
    if (side.name->toolTip() != name)
        side.name->setToolTip(name);
    const bool turn = yours ? table.shpYourTurn() : table.shpOppTurn();
    side.lamp->setLit(turn);
    const QString status = yours ? table.yourStatus() : table.oppStatus();
    setTextIfNew(*side.status, status);
    const rules::Side who = yours ? rules::Side::You : rules::Side::Opp;
    // A side that has stood is done for the set: its word steps back from the turn's yellow.
    setForeground(*side.status, table.core().stood(who) ? colours::normal : colours::hover);
    side.row->setActive(turn);
    side.wins->setLit(yours ? table.yourWins() : table.oppWins());
    const int total = yours ? table.lblYourTotal() : table.lblOppTotal();
    setTextIfNew(*side.total, QString::number(total));
    // The total turns to the pressed colour when the model says this side is over.
    setForeground(*side.total, table.core().over(who) ? colours::pressed : colours::normal);
    for (int i = 0; i < rules::kPlaces; ++i) {
        const TablePlace& place = yours ? table.imgYourPlay(i) : table.imgOppPlay(i);
        side.places.at(i)->setFace(place.img, place.lbl);
    }
}

void FrmMainScreen::refreshHand()
{
    const FrmMain& table = *m_model;
    for (int i = 1; i <= rules::kHandSlots; ++i) {
        const HandSlot& slot = table.imgYourDeck(i);
        CardPlace& place = *m_hand.at(i - 1);
        place.setFace(slot.img, slot.lbl);
        // Unplayable slots are dimmed and lose the pointing cursor; the selection comes from the
        // model's selectedHand.
        place.setDimmed(!table.canPlay(i));
        place.setSelected(table.selectedHand() == i);
        place.setCursor(table.canPlay(i) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // An empty slot gets no tooltip, and its key number is hidden just below.
        const QString tip = slot.img.visible ? handTip(i, slot.flipVisible) : QString();
        if (place.toolTip() != tip)
            place.setToolTip(tip);
        m_handKeys.at(i - 1)->setVisible(slot.img.visible);
        m_flips.at(i - 1)->setVisible(slot.flipVisible);
        m_flips.at(i - 1)->setEnabled(table.canFlip(i));
    }
}

// Returns 0 when the key names no slot. For example, a plain 2 gives slot 2 with flip false, and
// Shift+1 reported as Key_Exclam gives slot 1 with flip true.
int FrmMainScreen::slotForKey(const QKeyEvent& event, bool& flip)
{
    flip = event.modifiers().testFlag(Qt::ShiftModifier);
    const int key = event.key();
    // Digit keys count even with Shift held; flip is already set from the modifiers.
    if (key >= Qt::Key_1 && key <= Qt::Key_4)
        return key - Qt::Key_1 + 1;
    // Without Shift, symbol keys are never slots.
    if (!flip)
        return 0;
    for (const ShiftedDigit& shifted : kShiftedDigits) {
        if (shifted.key == key)
            return shifted.slot;
    }
    return 0;
}

// The checks run in order: leaving or entering the chat, then ignoring auto-repeat, then slot
// keys, then E and S; anything left goes to the base class.
void FrmMainScreen::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The line has sent what it held by now: Enter, like Escape, hands the keys back to the table.
    if ((event->key() == Qt::Key_Escape || enter) && m_chat->line().hasFocus()) {
        setFocus();
        return;
    }
    // Enter on the table opens the chat line only if it is enabled; otherwise the key falls
    // through to the checks below.
    if (enter && m_chat->line().isEnabled()) {
        m_chat->line().setFocus(Qt::ShortcutFocusReason);
        return;
    }
    // Auto-repeat is ignored so that holding a key does not play or end turns again and again.
    if (!m_model || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    bool flip = false;
    if (const int slot = slotForKey(*event, flip)) {
        if (flip)
            m_model->imgFlip_Click(slot);
        else
            m_model->imgYourDeck_DblClick(slot);
        return;
    }
    // The keypad flag is masked off, so E or S must be pressed alone; Shift+E or Ctrl+S go to the
    // base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier && event->key() == kEndTurnKey) {
        m_model->cmdTurn_Click();
        return;
    }
    if (modifiers == Qt::NoModifier && event->key() == kStandKey) {
        m_model->cmdStand_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool FrmMainScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_chat->line() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_chat->line().setPlaceholderText(event->type() == QEvent::FocusIn ? kChatTyping : kChatIdle);
    // Only the placeholder is changed; the event always continues to the base filter.
    return QWidget::eventFilter(watched, event);
}

void FrmMainScreen::closeEvent(QCloseEvent* event)
{
    // The window stays until the game has its answer: a wagered match is left only on purpose.
    event->ignore();
    // Whether and when the window actually goes is left to the link.
    m_game.link().closeMatchWindow();
}
