#include "wager/frm_wager_screen.h"

#include "app/game.h"
#include "app/link.h"
#include "ui/button_hover_reset.h"
#include "ui/colours.h"
#include "ui/label_button.h"
#include "ui/peer_notice_strip.h"
#include "wager/frm_wager.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMaxAmountLength = 12;
// Without the notice of an opponent who does not move, a changed offer or a refusal.
constexpr QSize kSize(320, 284);
constexpr int kMarginX = 18;
constexpr int kSpacingY = 6;

QLabel* label(const QString& text, QWidget* parent, qreal size = 10, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    l->setFont(colours::gameFont(size, bold));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The player whose move it is stands out; the other one waits, dimmed.
void showMover(QLabel& name, const QString& text, bool moving)
{
    const QColor colour = moving ? colours::hover : colours::dimmed;
    name.setText(moving ? QStringLiteral("\u25B6 ") + text : text);
    name.setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
}

QString colourStyle(const QColor& colour) { return QStringLiteral("color: %1;").arg(colour.name(QColor::HexRgb)); }

// A path breaks after any of its slashes, so a long one wraps inside the screen.
QString breakablePaths(QString text) { return text.replace(QLatin1Char('/'), QStringLiteral("/\u200B")); }

int shownHeight(const QLabel& label, int width)
{
    return label.isHidden() ? 0 : label.heightForWidth(width) + kSpacingY;
}

} // namespace

FrmWagerScreen::FrmWagerScreen(Game& game, FrmWager& model, QWidget* parent)
    : QWidget(parent)
    , m_game(game)
    , m_model(&model)
    , m_lblYou(label(QString(), this, 10, true))
    , m_lblThem(label(QString(), this, 10, true))
    , m_lblMove(label(QString(), this, 10))
    , m_txtWager(new QLineEdit(this))
    , m_lblCredits(label(QString(), this))
    , m_offer(new LabelButton(FrmWager::kOffer, LabelButtonKind::Full, this))
    , m_lblWaiting(label(QString(), this))
    , m_accept(new LabelButton(FrmWager::kAccept, LabelButtonKind::Full, this))
    , m_lblAcceptSoon(label(FrmWager::kAccept, this))
    , m_lblChange(label(QString(), this, 10, true))
    , m_lblHint(label(QString(), this, 10))
    , m_lblRefusal(label(QString(), this))
{
    setWindowTitle(FrmWager::kCaption);
    colours::applyLook(*this);
    // A box drawn inside the deck window, which it covers: it needs a background of its own.
    setAutoFillBackground(true);
    // It stays in the middle of the deck window however that is sized; moving the window takes it along.
    if (parent)
        parent->installEventFilter(this);

    setUpFields();
    layOut();
    connectInputs();
    connect(&model, &FrmWager::changed, this, &FrmWagerScreen::refresh);
    refresh();
    // The host types at once; the field waits for the window to become active.
    m_txtWager->setFocus();
}

void FrmWagerScreen::setUpFields()
{
    m_txtWager->setFont(colours::textFont(14));
    m_txtWager->setAlignment(Qt::AlignCenter);
    m_txtWager->setMaxLength(kMaxAmountLength);
    m_txtWager->setFixedWidth(140);
    m_txtWager->setStyleSheet(colours::textFieldStyle({ QStringLiteral("QLineEdit") }));
    m_txtWager->installEventFilter(this);
    m_lblWaiting->setFont(m_offer->font());
    m_lblHint->setObjectName(QStringLiteral("lblHint"));
    m_lblHint->setWordWrap(true);
    m_lblHint->setStyleSheet(QStringLiteral("color: rgb(255, 255, 0);"));
    // A button that cannot be clicked yet: the same caption and frame, dimmed.
    m_lblAcceptSoon->setObjectName(QStringLiteral("lblAcceptSoon"));
    m_lblAcceptSoon->setFont(m_accept->font());
    m_lblAcceptSoon->setFixedSize(m_accept->sizeHint());
    m_lblAcceptSoon->setStyleSheet(
        QStringLiteral("color: %1; border: 1px solid %1;").arg(colours::dimmed.name(QColor::HexRgb)));
    m_lblChange->setObjectName(QStringLiteral("lblChange"));
    m_lblChange->setWordWrap(true);
    m_lblChange->setStyleSheet(colourStyle(colours::hover));
    // Read at length, and paths keep their case.
    m_lblRefusal->setFont(colours::textFont(10));
    m_lblRefusal->setObjectName(QStringLiteral("lblRefusal"));
    m_lblRefusal->setWordWrap(true);
    m_lblRefusal->setStyleSheet(colourStyle(colours::normal));
    // Buttons keep their places when one of them goes: a hidden one still holds its room.
    for (QWidget* part : { static_cast<QWidget*>(m_offer), static_cast<QWidget*>(m_lblWaiting),
             static_cast<QWidget*>(m_accept), static_cast<QWidget*>(m_lblAcceptSoon) }) {
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
    }
}

// The header, both names, the amount, the credits, a changed offer, the buttons, the hint, a
// refusal, and the peer's notice.
void FrmWagerScreen::layOut()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kMarginX, 12, kMarginX, 14);
    grid->setVerticalSpacing(kSpacingY);
    grid->addWidget(label(FrmWager::kHeader, this, 14, true), 0, 0, 1, 2);
    grid->addWidget(m_lblYou, 1, 0);
    grid->addWidget(m_lblThem, 1, 1);
    grid->addWidget(m_lblMove, 2, 0, 1, 2);
    grid->addWidget(m_txtWager, 3, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(m_lblCredits, 4, 0, 1, 2);
    grid->addWidget(m_lblChange, 5, 0, 1, 2);
    // The offer button (or its "Waiting..." alone) on the left, accept on the right, each in its place.
    auto* buttons = new QGridLayout;
    buttons->setHorizontalSpacing(24);
    buttons->setColumnStretch(0, 1);
    buttons->setColumnStretch(3, 1);
    buttons->addWidget(m_offer, 0, 1, Qt::AlignCenter);
    buttons->addWidget(m_lblWaiting, 0, 1, Qt::AlignCenter);
    buttons->addWidget(m_accept, 0, 2, Qt::AlignCenter);
    buttons->addWidget(m_lblAcceptSoon, 0, 2, Qt::AlignCenter);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setRowMinimumHeight(6, m_offer->sizeHint().height());
    grid->addWidget(m_lblHint, 7, 0, 1, 2);
    grid->setRowMinimumHeight(7, 2 * QFontMetrics(m_lblHint->font()).lineSpacing());
    grid->addWidget(m_lblRefusal, 8, 0, 1, 2);
    // The screen grows by the notice while it shows.
    auto* notice = new PeerNoticeStrip(m_game, this);
    m_notice = notice;
    grid->addWidget(notice, 9, 0, 1, 2);
    connect(notice, &PeerNoticeStrip::shownChanged, this, &FrmWagerScreen::fit);
    grid->setRowStretch(3, 1);
    setTabOrder(m_txtWager, m_offer);
    setTabOrder(m_offer, m_accept);
    new ButtonHoverReset(*this);
}

void FrmWagerScreen::connectInputs()
{
    connect(m_txtWager, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_model)
            m_model->setTxtWager(text);
    });
    // Enter in the amount field offers, as the button would.
    connect(m_txtWager, &QLineEdit::returnPressed, this, [this] {
        if (!m_model)
            return;
        m_model->setTxtWager(m_txtWager->text());
        m_model->cmdcontinue_Click();
    });
    connect(m_offer, &LabelButton::clicked, this, [this] {
        if (m_model)
            m_model->cmdcontinue_Click();
    });
    connect(m_accept, &LabelButton::clicked, this, [this] {
        if (m_model)
            m_model->cmdaccept_Click();
    });
}

QString FrmWagerScreen::moveText() const
{
    if (!m_model)
        return {};
    const QString opponent = m_game.opponentName().isEmpty() ? QStringLiteral("opponent") : m_game.opponentName();
    switch (m_model->state()) {
    case WagerState::Editing:
    case WagerState::Considering:
        return QStringLiteral("your move");
    case WagerState::Waiting:
        return QStringLiteral("%1's move").arg(opponent);
    case WagerState::Agreed:
        return QString();
    }
    return {};
}

void FrmWagerScreen::refresh()
{
    if (!m_model)
        return;
    const FrmWager& model = *m_model;
    if (m_txtWager->text() != model.txtWager())
        m_txtWager->setText(model.txtWager());
    m_txtWager->setEnabled(model.txtWagerEnabled());
    m_lblCredits->setText(FrmWager::kCreditsTitle + model.lblCredits());

    const bool mine = model.state() == WagerState::Editing || model.state() == WagerState::Considering;
    const bool agreed = model.state() == WagerState::Agreed;
    const QString you = m_game.yourName().isEmpty() ? QStringLiteral("you") : m_game.yourName();
    const QString them = m_game.opponentName().isEmpty() ? QStringLiteral("opponent") : m_game.opponentName();
    showMover(*m_lblYou, you, mine && !agreed);
    showMover(*m_lblThem, them, !mine && !agreed);
    m_lblMove->setText(moveText());

    m_offer->setCaption(model.offerCaption());
    showbutton(*m_offer, model.offerShow() == ButtonShow::Shown);
    m_lblWaiting->setText(model.offerCaption());
    m_lblWaiting->setVisible(model.offerShow() == ButtonShow::CaptionOnly);
    showbutton(*m_accept, model.acceptReady());
    m_lblAcceptSoon->setVisible(model.acceptVisible() && !model.acceptReady());
    m_lblChange->setText(model.offerChange());
    m_lblChange->setVisible(!model.offerChange().isEmpty());
    m_lblHint->setText(model.hint());
    m_lblRefusal->setText(breakablePaths(model.refusal()));
    m_lblRefusal->setVisible(!model.refusal().isEmpty());
    fit();
    if (model.txtWagerEnabled() && isVisible() && !focusWidget())
        m_txtWager->setFocus();
}

void FrmWagerScreen::fit()
{
    const int width = kSize.width() - 2 * kMarginX;
    const int notice = m_notice && !m_notice->isHidden() ? m_notice->sizeHint().height() : 0;
    setFixedSize(
        kSize.width(), kSize.height() + notice + shownHeight(*m_lblChange, width) + shownHeight(*m_lblRefusal, width));
    placeOverParent();
}

void FrmWagerScreen::placeOverParent()
{
    const QWidget* owner = parentWidget();
    if (!owner || isWindow())
        return;
    QRect box(QPoint(), size());
    box.moveCenter(owner->rect().center());
    // A deck window smaller than the box shows its top left rather than cutting off the top.
    move(std::max(0, box.left()), std::max(0, box.top()));
}

bool FrmWagerScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeOverParent();
    if (watched == m_txtWager && event->type() == QEvent::FocusOut && m_model)
        m_model->txtWager_LostFocus();
    return QWidget::eventFilter(watched, event);
}

void FrmWagerScreen::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The border of a window that has no frame of its own.
    QPainter painter(this);
    painter.setPen(QPen(colours::normal, 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void FrmWagerScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeOverParent();
    raise();
    if (m_model && m_model->txtWagerEnabled())
        m_txtWager->setFocus();
}

void FrmWagerScreen::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the amount field (it offers); it must not go on to confirm the deck behind.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FrmWagerScreen::closeEvent(QCloseEvent* event)
{
    // The window stays until the game has its answer: a wagered match is left only on purpose.
    event->ignore();
    m_game.link().closeMatchWindow();
}
