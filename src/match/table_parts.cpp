/*
 * Small painted widgets for the match table. Each one keeps a base size from the constants here
 * and multiplies it by a scale that the table sets. Each repaints only when a setter actually
 * changes its state. CardPlace draws on top of its CardFaceWidget base. CardPlace and FlipToggle
 * emit clicked only for a left-button release that ends inside them. WinMarkers and FlipToggle
 * scale the painter and draw in base units.
 */
#include "match/table_parts.h"

#include "cards/card_pictures.h"
#include "cards/graphics.h"
#include "rules/rules.h"
#include "ui/colours.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr QSize kPlaceSize(49, 64);
constexpr QSize kMarkerSize(17, 25);
constexpr int kMarkerGap = 5;
constexpr QSize kLampSize(16, 16);
constexpr int kMarkers = rules::kWinsToTakeMatch;
// For three markers this is 3×17 + 2×5 = 61 wide and 25 high.
constexpr QSize kMarkersSize(kMarkers* kMarkerSize.width() + (kMarkers - 1) * kMarkerGap, kMarkerSize.height());
// The toggle is as wide as a card place, 49, and 20 high.
constexpr QSize kToggleSize(kPlaceSize.width(), 20);

} // namespace

// --- CardPlace ---

CardPlace::CardPlace(const Graphics& graphics, QWidget* parent)
    : CardFaceWidget(graphics, parent)
{
    setFixedSize(kPlaceSize);
}

void CardPlace::setScale(qreal scale)
{
    CardFaceWidget::setScale(scale);
    // QSize times a real rounds each side. At a scale of 1.5, 49 by 64 becomes 74 by 96.
    setFixedSize(kPlaceSize * scale);
}

void CardPlace::setSelected(bool selected)
{
    // A call that changes nothing returns early and causes no repaint.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void CardPlace::setOutlined(bool outlined)
{
    if (outlined == m_outlined)
        return;
    m_outlined = outlined;
    update();
}

void CardPlace::paintEvent(QPaintEvent* event)
{
    // A place counts as empty when its picture is hidden or has no name.
    const bool empty = !picture().visible || picture().name.isEmpty();
    // An outlined empty place draws only the outline and skips the face widget's own painting.
    if (m_outlined && empty) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintEmptyOutline(painter, QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
        return;
    }
    CardFaceWidget::paintEvent(event);
    // An empty place that is not outlined is left to CardFaceWidget alone, with no veil and no
    // frame.
    if (empty)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintVeil(painter, QRectF(rect()));
    if (m_selected) {
        painter.setPen(QPen(colours::hover, 2));
        painter.setBrush(Qt::NoBrush);
        // The 2-pixel pen is inset by 1 so its whole stroke stays inside the place.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

void CardPlace::mouseReleaseEvent(QMouseEvent* event)
{
    // A release counts only if it ends inside the place, so pressing and then dragging out gives
    // no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    // The event is accepted in every case, so it never passes to the parent.
    event->accept();
}

void CardPlace::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a release after a double-click event, so a double click emits clicked, then
    // doubleClicked, then clicked again.
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    event->accept();
}

// --- TurnLamp ---

TurnLamp::TurnLamp(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kLampSize);
}

void TurnLamp::setScale(qreal scale) { setFixedSize(kLampSize * scale); }

void TurnLamp::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

void TurnLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is inset by 1.5 so the 1-pixel pen falls on pixel centres inside the widget.
    const QRectF circle = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    if (m_lit) {
        painter.setPen(QPen(colours::normal, 1));
        painter.setBrush(colours::normal);
    } else {
        painter.setPen(QPen(colours::faint(80), 1));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawEllipse(circle);
}

// --- WinMarkers ---

WinMarkers::WinMarkers(const Graphics& graphics, QWidget* parent)
    : QWidget(parent)
    , m_graphics(graphics)
{
    setFixedSize(kMarkersSize);
}

void WinMarkers::setScale(qreal scale)
{
    // The same scale returns early, with no resize and no repaint.
    if (scale == m_scale)
        return;
    m_scale = scale;
    setFixedSize(kMarkersSize * scale);
    update();
}

void WinMarkers::setLit(int count)
{
    if (count == m_lit)
        return;
    m_lit = count;
    update();
}

void WinMarkers::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // After this, drawing uses base units. The pixmap is fetched at the device ratio times the
    // scale so it stays sharp when drawn at base size.
    painter.scale(m_scale, m_scale);
    const QPixmap win = m_graphics.pixmap(picture::Win, devicePixelRatioF() * m_scale);
    for (int i = 0; i < kMarkers; ++i) {
        // Marker i starts at i × 22, so the markers sit at 0, 22 and 44.
        const QRect place(QPoint(i * (kMarkerSize.width() + kMarkerGap), 0), kMarkerSize);
        // Markers light from the left: setLit(2) lights the first two. A count of kMarkers or more
        // lights all of them, and zero or less lights none.
        if (i < m_lit) {
            painter.drawPixmap(place.topLeft(), win);
            continue;
        }
        // An unlit marker: the outline of the stone still to be won.
        const QRectF r = QRectF(place).adjusted(1.5, 1.5, -1.5, -1.5);
        // The widest point of the diamond is 36% down the inset box. For the 14 by 22 box that
        // starts at 1.5, that is about 9.4.
        const qreal girdle = r.top() + r.height() * 0.36;
        painter.setPen(QPen(colours::faint(90), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolygon(QPolygonF { QPointF(r.center().x(), r.top()), QPointF(r.right(), girdle),
            QPointF(r.center().x(), r.bottom()), QPointF(r.left(), girdle) });
    }
}

// --- FlipToggle ---

FlipToggle::FlipToggle(const Graphics& graphics, QWidget* parent)
    : QWidget(parent)
    , m_graphics(graphics)
{
    setFixedSize(kToggleSize);
    setCursor(Qt::PointingHandCursor);
}

void FlipToggle::setScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    setFixedSize(kToggleSize * scale);
    update();
}

void FlipToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(m_scale, m_scale);
    // The pill is inset 6.5 at each side and 1.5 at top and bottom, so it is 36 by 17 in base
    // units, with ends rounded by half its height.
    const QRectF pill = QRectF(QPointF(), QSizeF(kToggleSize)).adjusted(6.5, 1.5, -6.5, -1.5);
    // The hover colour is used only while the toggle is enabled. Otherwise the pen is faint at
    // 160, or at 70 when the toggle is disabled.
    painter.setPen(QPen(m_hover && isEnabled() ? colours::hover : colours::faint(isEnabled() ? 160 : 70), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const QPixmap icon = m_graphics.pixmap(picture::Flip, devicePixelRatioF() * m_scale);
    // Without a known size, 14 by 14 is assumed for centring: (49−14)/2 = 17 across and (20−14)/2
    // = 3 down.
    const QSize size = picture::sizeOf(picture::Flip).value_or(QSize(14, 14));
    painter.drawPixmap(
        QPoint((kToggleSize.width() - size.width()) / 2, (kToggleSize.height() - size.height()) / 2), icon);
}

void FlipToggle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    event->accept();
}

void FlipToggle::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    update();
}

void FlipToggle::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    update();
}

// --- RowFrame ---

RowFrame::RowFrame(QWidget* parent)
    : QWidget(parent)
{
}

void RowFrame::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    update();
}

void RowFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (m_active) {
        painter.setBrush(colours::faint(28));
        painter.setPen(QPen(colours::normal, 2));
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(colours::faint(80), 1));
    }
    painter.drawRoundedRect(frame, 8, 8);
}
