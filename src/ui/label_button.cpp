/*
 * A hand-drawn button whose one colour, m_colour, is driven by mouse press, move and release and
 * by keyboard focus. Every change goes through setColour, which repaints only on a real change. A
 * press records m_pressedInside, and the release emits clicked() only when that press was made on
 * this button and the pointer is still over it. Caption-only buttons can be paired, so hovering
 * one sets the others back to normal. The free functions at the end wrap these members for the
 * forms.
 */
#include "ui/label_button.h"

#include "ui/colours.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Room between the caption and the frame on each side; sizeHint adds each twice, so a caption 60
// pixels wide in a 16-pixel-high font asks for 80 by 24.
constexpr int kPaddingX = 10;
constexpr int kPaddingY = 4;

} // namespace

LabelButton::LabelButton(const QString& caption, LabelButtonKind kind, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_kind(kind)
    , m_colour(colours::normal)
{
    // Moves without a button held are what drive the hover colour.
    setMouseTracking(true);
    // Strong focus takes both Tab and clicks, so keyPressEvent can give a keyboard click.
    setFocusPolicy(Qt::StrongFocus);
    setFont(colours::gameFont(10));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption);
}

void LabelButton::setCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    setAccessibleName(caption);
    // The size hint follows the caption's width, so the layout must ask again.
    updateGeometry();
    update();
}

void LabelButton::setColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void LabelButton::addPartner(LabelButton& partner)
{
    // Skips itself and duplicates, so pairing the same buttons twice lists each partner once and
    // the hovered button is never reset by its own hover.
    if (&partner != this && !m_partners.contains(&partner))
        m_partners.append(&partner);
}

QSize LabelButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(m_caption) + 2 * kPaddingX, metrics.height() + 2 * kPaddingY);
}

// The layout can never squeeze the caption below its full width.
QSize LabelButton::minimumSizeHint() const { return sizeHint(); }

void LabelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_colour);
    // Shrunk by one pixel on the right and bottom so the outline falls inside the widget.
    if (m_kind != LabelButtonKind::CaptionOnly)
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.drawText(rect(), Qt::AlignCenter, m_caption);
}

void LabelButton::mousePressEvent(QMouseEvent* event)
{
    // Other buttons are passed on to the parent.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Recorded for every kind; only Full shows the press in colour.
    m_pressedInside = true;
    if (m_kind == LabelButtonKind::Full)
        setColour(colours::pressed);
}

void LabelButton::mouseMoveEvent(QMouseEvent* event)
{
    // A Full button shown pressed stays red until the release, whatever the pointer does.
    if (m_kind == LabelButtonKind::Full && m_colour == colours::pressed)
        return;
    // While the button is held it keeps getting moves from outside; those are not hovering.
    if (!rect().contains(event->position().toPoint()))
        return;
    setColour(colours::hover);
    if (m_kind == LabelButtonKind::CaptionOnly) {
        for (const auto& partner : std::as_const(m_partners)) {
            // A deleted partner leaves a null pointer in the list; it is skipped.
            if (partner)
                colourbutton(*partner, colours::normal);
        }
    }
}

void LabelButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A release whose press began elsewhere is not a click.
    if (event->button() != Qt::LeftButton || !m_pressedInside) {
        event->ignore();
        return;
    }
    m_pressedInside = false;
    // Back to rest even with the pointer still on it; the next move makes it yellow again.
    if (m_kind == LabelButtonKind::Full)
        setColour(colours::normal);
    // Dragging off the button before letting go cancels the click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void LabelButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Holding the key down gives one click; the repeats are still accepted so they do not
        // reach the parent.
        if (!event->isAutoRepeat())
            Q_EMIT clicked();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void LabelButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Only keyboard focus is shown: a window gaining focus must not light its first button.
    const auto reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        if (m_colour != colours::pressed)
            setColour(colours::hover);
    }
}

void LabelButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Only hover is undone; a pressed red stays until the release.
    if (m_colour == colours::hover)
        setColour(colours::normal);
}

void colourbutton(LabelButton& button, const QColor& colour) { button.setColour(colour); }

void showbutton(LabelButton& button, bool visible)
{
    // isHidden() is the widget's own flag, so a button already in the asked state is left alone.
    if (button.isHidden() == !visible)
        return;
    button.setVisible(visible);
}

void pairButtons(LabelButton& first, LabelButton& second)
{
    first.addPartner(second);
    second.addPartner(first);
}
