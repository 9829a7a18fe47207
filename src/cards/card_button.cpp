/*
 * Draws a card face with a frame that shows its state, and turns left clicks and Enter, Return or
 * Space into clicked(). When a card is shown, paintEvent paints it through CardFaceWidget and adds
 * the dimming veil; otherwise it draws the dashed outline and the faint caption. It then draws at
 * most one frame, chosen by priority. The mouse, hover and focus handlers only set flags and
 * repaint. setClickable gates them all and drops a press in progress when it turns clicks off.
 */
#include "cards/card_button.h"

#include "cards/card_pictures.h"
#include "ui/colours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Size used when sizeOf does not know the picture name.
constexpr QSize kCardSize(49, 64);
// Room around the card for the hover and focus frame.
constexpr int kMargin = 3;

} // namespace

CardButton::CardButton(const Graphics& graphics, QWidget* parent)
    : CardFaceWidget(graphics, parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CardButton::setClickable(bool clickable)
{
    // Returning early keeps a repeated call from resetting the cursor and focus policy.
    if (clickable == m_clickable)
        return;
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The pressed frame disappears, and a later release is ignored because it finds no press.
    if (!clickable)
        m_pressed = false;
    update();
}

void CardButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

// A face counts as a card only when it is visible and its picture name is known to sizeOf.
bool CardButton::showsCard() const { return picture().visible && picture::sizeOf(picture().name).has_value(); }

// At scale 1 this is (49+6) by (64+6) = 55x70; at scale 2 it is 110x140.
QSize CardButton::sizeHint() const { return (kCardSize + QSize(2 * kMargin, 2 * kMargin)) * scale(); }

QRect CardButton::cardRect() const
{
    const QSize size = picture::sizeOf(picture().name).value_or(kCardSize) * scale();
    // Centred in the widget: a width of 55 and a card 49 wide give x = 3.
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void CardButton::paintEmptyPlace(QPainter& painter) const
{
    // The half-pixel inset puts the 1-pixel outline on pixel centres, which keeps it crisp.
    const QRectF card = QRectF(cardRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    paintEmptyOutline(painter, card);
    // A place the model hides still says which card belongs there, faintly.
    const CardLabel label = number();
    if (label.caption.isEmpty())
        return;
    QFont font = colours::gameFont(12 * scale(), true);
    font.setCapitalization(QFont::MixedCase);
    painter.setFont(font);
    // A caption the model shows is drawn in normal ink; a hidden one is drawn faint.
    painter.setPen(label.visible ? colours::normal : colours::faint(70));
    painter.drawText(card, Qt::AlignCenter, label.caption);
}

void CardButton::paintEvent(QPaintEvent* event)
{
    if (showsCard()) {
        CardFaceWidget::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintVeil(painter, QRectF(cardRect()));
    } else {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintEmptyPlace(painter);
    }
    QColor frame;
    // The order sets the priority: pressed beats hover or keyboard focus, which beat selected. An
    // idle face shows only its selection.
    if (m_clickable && m_pressed)
        frame = colours::pressed;
    else if (m_clickable && (m_hovered || m_keyboardFocus))
        frame = colours::hover;
    else if (m_selected)
        frame = colours::normal;
    if (!frame.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(frame, 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel frame sits 1.5 pixels outside the card and within the 3-pixel margin that
    // sizeHint reserves.
    painter.drawRoundedRect(QRectF(cardRect()).adjusted(-1.5, -1.5, 1.5, 1.5), 6, 6);
}

void CardButton::mousePressEvent(QMouseEvent* event)
{
    // An ignored event passes on to the parent widget.
    if (!m_clickable || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    update();
}

void CardButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = false;
    update();
    // A click counts only if the release lands inside the widget, so dragging off the card cancels
    // it.
    if (m_clickable && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void CardButton::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_clickable && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // An auto-repeated key is accepted without clicking, so holding the key clicks once.
        if (!event->isAutoRepeat())
            Q_EMIT clicked();
        event->accept();
        return;
    }
    CardFaceWidget::keyPressEvent(event);
}

void CardButton::enterEvent(QEnterEvent* event)
{
    CardFaceWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void CardButton::leaveEvent(QEvent* event)
{
    CardFaceWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

void CardButton::focusInEvent(QFocusEvent* event)
{
    CardFaceWidget::focusInEvent(event);
    // Only keyboard focus is shown: a window gaining focus must not light its first card.
    const auto reason = event->reason();
    m_keyboardFocus
        = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    update();
}

void CardButton::focusOutEvent(QFocusEvent* event)
{
    CardFaceWidget::focusOutEvent(event);
    m_keyboardFocus = false;
    update();
}
