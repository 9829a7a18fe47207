/*
 * Paints one card face from plain model data: a picture from the Graphics store, a centred number
 * and an optional corner badge. setFace stores the parts through apply. apply repaints only when
 * something changes and asks for a new layout only when the picture name, and with it the size,
 * changes. paintEvent scales the painter so it works in the picture's own units, centres the card,
 * and draws each part only when it is visible and not empty. Subclasses reuse paintVeil and
 * paintEmptyOutline.
 */
#include "cards/card_face_widget.h"

#include "cards/card_pictures.h"
#include "cards/graphics.h"
#include "ui/colours.h"

#include <QPainter>

namespace {

// Size used when the picture name has no entry in sizeOf.
constexpr QSize kCardSize(49, 64);

// Numbers sit on the light plate of the coloured cards or on the light main-deck card.
QColor numberColour(const QString& pictureName)
{
    // The grey picture gets a slightly lighter ink than the other faces.
    if (pictureName == picture::Grey)
        return QColor(44, 46, 52);
    return QColor(14, 18, 34);
}

} // namespace

CardFaceWidget::CardFaceWidget(const Graphics& graphics, QWidget* parent)
    : QWidget(parent)
    , m_graphics(graphics)
{
    m_picture.visible = false;
    m_number.visible = false;
}

// This form passes an empty optional, so any badge set before is dropped.
void CardFaceWidget::setFace(const CardPicture& picture, const CardLabel& number) { apply(picture, number, {}); }

void CardFaceWidget::setFace(const CardPicture& picture, const CardLabel& number, const CardLabel& amount)
{
    apply(picture, number, amount);
}

void CardFaceWidget::apply(const CardPicture& picture, const CardLabel& number, const std::optional<CardLabel>& amount)
{
    if (picture == m_picture && number == m_number && amount == m_amount)
        return;
    // Only the name decides the size through sizeOf, so captions and visibility never trigger a
    // new layout.
    const bool resized = picture.name != m_picture.name;
    m_picture = picture;
    m_number = number;
    m_amount = amount;
    if (resized)
        updateGeometry();
    update();
}

void CardFaceWidget::setScale(qreal scale)
{
    // A scale of zero or below is ignored, since it would give an empty size and a division by
    // zero in paintEvent.
    if (scale == m_scale || scale <= 0)
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

void CardFaceWidget::setDimmed(bool dimmed)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    update();
}

void CardFaceWidget::paintVeil(QPainter& painter, const QRectF& card) const
{
    if (!m_dimmed)
        return;
    QColor veil = colours::background;
    // With an alpha of 120 out of 255, the card shows through the background colour at about half
    // strength.
    veil.setAlpha(120);
    painter.setPen(Qt::NoPen);
    painter.setBrush(veil);
    painter.drawRoundedRect(card, 5, 5);
}

QSize CardFaceWidget::sizeHint() const { return picture::sizeOf(m_picture.name).value_or(kCardSize) * m_scale; }

void CardFaceWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawn at the picture's own size, then scaled: the pixmap is made for the scaled size, so it stays sharp.
    painter.scale(m_scale, m_scale);
    // A 98x128 widget at scale 2 gives a 49x64 area in picture units.
    const QSizeF area = QSizeF(size()) / m_scale;

    const QSize size = picture::sizeOf(m_picture.name).value_or(kCardSize);
    // The card is centred in that area: a 55x70 area and a 48x64 picture put its corner at (3, 3).
    const QRect card(QPoint(int((area.width() - size.width()) / 2), int((area.height() - size.height()) / 2)), size);

    if (m_picture.visible) {
        // Asking for the pixmap at the device ratio times the scale gives enough device pixels for
        // the scaled drawing.
        const QPixmap pixmap = m_graphics.pixmap(m_picture.name, devicePixelRatioF() * m_scale);
        // If the store has no pixmap, only the labels are drawn.
        if (!pixmap.isNull())
            painter.drawPixmap(card.topLeft(), pixmap);
    }

    if (m_number.visible && !m_number.caption.isEmpty()) {
        QFont font = colours::gameFont(12, true);
        font.setCapitalization(QFont::MixedCase);
        painter.setFont(font);
        painter.setPen(numberColour(m_picture.name));
        painter.drawText(card, Qt::AlignCenter, m_number.caption);
    }

    if (m_amount && m_amount->visible && !m_amount->caption.isEmpty()) {
        QFont font = colours::gameFont(9, true);
        font.setCapitalization(QFont::MixedCase);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        // The badge width is the text's advance plus 3 pixels of padding on each side, and the
        // badge sits 1 pixel in from the card's bottom-right corner.
        const int w = metrics.horizontalAdvance(m_amount->caption) + 6;
        const int h = metrics.height();
        const QRect badge(card.right() - w - 1, card.bottom() - h - 1, w, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours::background);
        painter.drawRoundedRect(badge, 3, 3);
        painter.setPen(colours::normal);
        painter.drawText(badge, Qt::AlignCenter, m_amount->caption);
    }
}

void CardFaceWidget::paintEmptyOutline(QPainter& painter, const QRectF& card)
{
    painter.setPen(QPen(colours::faint(70), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card, 5, 5);
}
