/*
 * Draws every named card picture with QPainter and caches the results. Graphics::pixmap is the
 * only entry point: it asks picture::sizeOf for the logical size, makes a transparent pixmap
 * scaled by the device pixel ratio, and hands the name to draw(). draw() picks one painter routine
 * per name. The routines share a few helpers for the rounded body, the inner line, the number
 * plate and the signs, and they all read the same corner radius. Each finished pixmap is kept in
 * m_cache under its name and ratio, so a later call returns the stored copy.
 */
#include "cards/graphics.h"

#include "cards/card_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr qreal kRadius = 5.0;

// Insets the rectangle by half a pixel on each side so a 1-pixel pen lies inside the pixmap. A
// card spanning 0..40 is outlined from 0.5 to 39.5.
QRectF outline(const QRectF& r) { return r.adjusted(0.5, 0.5, -0.5, -0.5); }

// Paints the card body with a vertical gradient from top to bottom, then the 1-pixel edge. Every
// card-shaped picture starts with this call or with the same outline.
void fillBody(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom, const QColor& edge)
{
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(outline(r), kRadius, kRadius);
}

void innerLine(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    p.setBrush(Qt::NoBrush);
    // Sits 3 pixels inside the outline. Its radius is 2 smaller so the two curves stay roughly
    // parallel.
    p.drawRoundedRect(outline(r).adjusted(3, 3, -3, -3), kRadius - 2, kRadius - 2);
}

// The light window in the middle where the screen writes the card's number.
void numberPlate(QPainter& p, const QRectF& r, const QColor& edge)
{
    // A fixed 32x24 plate centred on the card. On a card 40 wide, centred at x 20, it covers x
    // 4..36.
    const QRectF plate(r.center().x() - 16, r.center().y() - 12, 32, 24);
    QLinearGradient fill(plate.topLeft(), plate.bottomLeft());
    fill.setColorAt(0, QColor(248, 250, 253));
    fill.setColorAt(1, QColor(222, 229, 238));
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawRoundedRect(plate, 4, 4);
}

// The round cap keeps the ends soft. The default width of 2 is thinner than the card marks drawn
// elsewhere.
void plusSign(QPainter& p, const QPointF& c, qreal half, const QColor& colour, qreal width = 2)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
}

void minusSign(QPainter& p, const QPointF& c, qreal half, const QColor& colour, qreal width = 2)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
}

// rx and ry are the half-width and half-height, so a call with 3 and 4 gives a diamond 6 wide and
// 8 tall.
void diamond(QPainter& p, const QPointF& c, qreal rx, qreal ry, const QColor& fill, const QColor& edge)
{
    const QPolygonF shape { QPointF(c.x(), c.y() - ry), QPointF(c.x() + rx, c.y()), QPointF(c.x(), c.y() + ry),
        QPointF(c.x() - rx, c.y()) };
    p.setPen(QPen(edge, 1));
    p.setBrush(fill);
    p.drawPolygon(shape);
}

// Mark anchors 10 pixels in from the top and bottom edges, centred horizontally. The sign,
// main-card and flip pictures place their marks here.
QPointF topMark(const QRectF& r) { return QPointF(r.center().x(), r.top() + 10); }
QPointF bottomMark(const QRectF& r) { return QPointF(r.center().x(), r.bottom() - 10); }

void drawMainCard(QPainter& p, const QRectF& r, bool standing)
{
    // A standing card is drawn entirely in greys, marks included, and returns before the coloured
    // palette below is used.
    if (standing) {
        fillBody(p, r, QColor(150, 153, 159), QColor(98, 101, 108), QColor(58, 60, 66));
        innerLine(p, r, QColor(124, 127, 134));
        diamond(p, topMark(r), 3, 4, QColor(112, 115, 122), QColor(80, 82, 88));
        diamond(p, bottomMark(r), 3, 4, QColor(112, 115, 122), QColor(80, 82, 88));
        return;
    }
    fillBody(p, r, QColor(226, 233, 242), QColor(166, 182, 203), QColor(68, 86, 112));
    innerLine(p, r, QColor(122, 142, 168));
    diamond(p, topMark(r), 3, 4, QColor(0, 169, 251), QColor(30, 70, 120));
    diamond(p, bottomMark(r), 3, 4, QColor(0, 169, 251), QColor(30, 70, 120));
}

const QColor kBlueTop(64, 140, 238);
const QColor kBlueBottom(16, 58, 156);
const QColor kRedTop(236, 84, 84);
const QColor kRedBottom(148, 20, 30);

// Plus cards are blue and minus cards red. The white sign is drawn at both marks, and the number
// plate's edge uses a dark shade of the same colour.
void drawSignCard(QPainter& p, const QRectF& r, bool plus)
{
    if (plus)
        fillBody(p, r, kBlueTop, kBlueBottom, QColor(150, 200, 255));
    else
        fillBody(p, r, kRedTop, kRedBottom, QColor(255, 172, 172));
    innerLine(p, r, plus ? QColor(160, 200, 250, 170) : QColor(255, 190, 190, 170));
    const QColor mark(255, 255, 255, 230);
    // Loops over the two anchor points so the top and bottom marks are always identical.
    for (const QPointF& c : { topMark(r), bottomMark(r) }) {
        if (plus)
            plusSign(p, c, 4, mark);
        else
            minusSign(p, c, 4, mark);
    }
    numberPlate(p, r, plus ? QColor(12, 44, 120) : QColor(110, 14, 22));
}

// Half-way into the table's dark background: still the same colour, clearly not the one that counts.
QColor dimmed(const QColor& c) { return QColor((c.red() + 11) / 2, (c.green() + 13) / 2, (c.blue() + 21) / 2); }

// The sign that is up takes the top half, bright, with a badge; the other side sits dim below.
void drawFlipCard(QPainter& p, const QRectF& r, bool plusUp)
{
    const QColor upTop = plusUp ? kBlueTop : kRedTop;
    const QColor upBottom = plusUp ? kBlueBottom : kRedBottom;
    // Each channel is integer-averaged with the background. For example kRedTop (236,84,84)
    // becomes (123,48,52).
    const QColor downTop = dimmed(plusUp ? kRedTop : kBlueTop);
    const QColor downBottom = dimmed(plusUp ? kRedBottom : kBlueBottom);

    QPainterPath card;
    card.addRoundedRect(outline(r), kRadius, kRadius);
    const qreal middle = r.center().y();
    // The clip rounds the corners of the two square fillRects below. save and restore drop the
    // clip and the NoPen afterwards, so the outline and badge are drawn unclipped.
    p.save();
    p.setClipPath(card);
    p.setPen(Qt::NoPen);
    QLinearGradient upper(r.topLeft(), QPointF(r.left(), middle));
    upper.setColorAt(0, upTop);
    upper.setColorAt(1, upBottom);
    // The upper gradient ends at the card's middle, so the whole top half runs through the full
    // bright range.
    p.fillRect(QRectF(r.left(), r.top(), r.width(), middle - r.top()), upper);
    QLinearGradient lower(QPointF(r.left(), middle), r.bottomLeft());
    lower.setColorAt(0, downTop);
    lower.setColorAt(1, downBottom);
    p.fillRect(QRectF(r.left(), middle, r.width(), r.bottom() - middle), lower);
    p.restore();

    p.setPen(QPen(QColor(235, 240, 250), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(outline(r), kRadius, kRadius);
    innerLine(p, r, QColor(255, 255, 255, 110));

    // Badge of the sign that counts.
    const QPointF badge = topMark(r);
    // The badge edge uses the same dark blue or red as a sign card's number plate.
    p.setPen(QPen(plusUp ? QColor(12, 44, 120) : QColor(110, 14, 22), 1));
    p.setBrush(QColor(250, 250, 252));
    p.drawEllipse(badge, 6, 6);
    if (plusUp)
        plusSign(p, badge, 3.5, kBlueBottom, 2);
    else
        minusSign(p, badge, 3.5, kRedBottom, 2);

    const QColor faint(255, 255, 255, 120);
    // The other sign sits faintly at the bottom mark. It uses the opposite shape from the badge
    // and a thinner pen.
    if (plusUp)
        minusSign(p, bottomMark(r), 3.5, faint, 1.5);
    else
        plusSign(p, bottomMark(r), 3.5, faint, 1.5);

    numberPlate(p, r, QColor(40, 40, 60));
}

void drawBack(QPainter& p, const QRectF& r)
{
    fillBody(p, r, QColor(222, 226, 234), QColor(136, 143, 156), QColor(84, 90, 104));
    QPainterPath inner;
    // The hatching is clipped to the same rounded rectangle as the inner line, so it never reaches
    // past that line.
    inner.addRoundedRect(outline(r).adjusted(3, 3, -3, -3), kRadius - 2, kRadius - 2);
    p.save();
    p.setClipPath(inner);
    const qreal step = 6;
    // Each line drops the full card height while moving that same distance sideways, so it runs at
    // 45 degrees. Starting offsets from -(w+h) to w+h make sure lines that start off the card
    // still cover its every corner.
    const qreal span = r.width() + r.height();
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    // Light lines run down to the right and dark lines down to the left, one every 6 pixels, which
    // gives a crosshatch.
    for (qreal d = -span; d < span; d += step)
        p.drawLine(QPointF(r.left() + d, r.top()), QPointF(r.left() + d + r.height(), r.bottom()));
    p.setPen(QPen(QColor(60, 66, 82, 80), 1));
    for (qreal d = -span; d < span; d += step)
        p.drawLine(QPointF(r.right() - d, r.top()), QPointF(r.right() - d - r.height(), r.bottom()));
    p.restore();
    innerLine(p, r, QColor(84, 90, 104));
    // A large dark diamond is drawn first, then a small blue one on top of it at the centre.
    diamond(p, r.center(), 8, 11, QColor(11, 13, 21), QColor(200, 206, 216));
    diamond(p, r.center(), 4, 6, QColor(0, 169, 251), QColor(0, 169, 251));
}

void drawWinMarker(QPainter& p, const QRectF& r)
{
    const qreal cx = r.center().x();
    // The widest row of the gem sits 36% of the way down. For a marker 20 tall, that is 7.2 below
    // the top.
    const qreal girdle = r.top() + r.height() * 0.36;
    // All four corners are inset 1 pixel so the round-joined pen stays inside the pixmap.
    const QPointF top(cx, r.top() + 1);
    const QPointF right(r.right() - 1, girdle);
    const QPointF bottom(cx, r.bottom() - 1);
    const QPointF left(r.left() + 1, girdle);
    QLinearGradient fill(r.topLeft(), r.bottomRight());
    fill.setColorAt(0, QColor(255, 246, 170));
    fill.setColorAt(0.5, QColor(255, 208, 30));
    fill.setColorAt(1, QColor(214, 132, 0));
    p.setPen(QPen(QColor(120, 74, 0), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPolygon(QPolygonF { top, right, bottom, left });
    // Facets.
    p.setPen(QPen(QColor(150, 96, 0, 180), 0.8));
    p.drawLine(left, right);
    // The facet lines start 3 pixels either side of the centre on the girdle and run to the bottom
    // and top points.
    p.drawLine(QPointF(cx - 3, girdle), bottom);
    p.drawLine(QPointF(cx + 3, girdle), bottom);
    p.drawLine(top, QPointF(cx - 3, girdle));
    p.drawLine(top, QPointF(cx + 3, girdle));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 210));
    // A small translucent white triangle on the upper left acts as a highlight.
    p.drawPolygon(QPolygonF { QPointF(cx - 1, top.y() + 3), QPointF(cx - 4, girdle - 1), QPointF(cx - 1, girdle - 1) });
}

// Two arrows chasing each other round a circle: blue for plus, red for minus.
void drawFlipIcon(QPainter& p, const QRectF& r)
{
    // The ring is inset 2.5 pixels so the arrowheads, which stick out past the arc, stay inside
    // the picture.
    const QRectF ring = r.adjusted(2.5, 2.5, -2.5, -2.5);
    const QPointF c = ring.center();
    const qreal radius = ring.width() / 2;
    auto arrow = [&](qreal startDeg, qreal spanDeg, const QColor& colour) {
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // QPainter arc angles are in sixteenths of a degree, with positive spans running
        // counter-clockwise.
        p.drawArc(ring, int(startDeg * 16), int(spanDeg * 16));
        const qreal end = qDegreesToRadians(startDeg + spanDeg);
        // The y term is subtracted because screen y grows downward. At an end angle of 160
        // degrees, the tip is left of the centre and slightly above it.
        const QPointF tip(c.x() + radius * std::cos(end), c.y() - radius * std::sin(end));
        // Tangent in the direction of travel (counter-clockwise on screen).
        const QPointF along(-std::sin(end), -std::cos(end));
        const QPointF across(std::cos(end), -std::sin(end));
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF { tip + along * 2.6, tip + across * 2.2, tip - across * 2.2 });
    };
    // The two arcs span 20..160 and 200..340 degrees, leaving 40-degree gaps where the arrowheads
    // sit.
    arrow(20, 140, QColor(0, 169, 251));
    arrow(200, 140, QColor(255, 70, 70));
}

void draw(QPainter& p, const QString& name, const QRectF& r)
{
    // A name that matches none of these branches paints nothing.
    if (name == picture::Normal)
        drawMainCard(p, r, false);
    else if (name == picture::Grey)
        drawMainCard(p, r, true);
    else if (name == picture::Plus)
        drawSignCard(p, r, true);
    else if (name == picture::Minus)
        drawSignCard(p, r, false);
    else if (name == picture::FlipPlus)
        drawFlipCard(p, r, true);
    else if (name == picture::FlipMinus)
        drawFlipCard(p, r, false);
    else if (name == picture::Silver)
        drawBack(p, r);
    else if (name == picture::Win)
        drawWinMarker(p, r);
    else if (name == picture::Flip)
        drawFlipIcon(p, r);
}

} // namespace

QPixmap Graphics::pixmap(const QString& name, qreal devicePixelRatio) const
{
    const auto size = picture::sizeOf(name);
    // A name without a logical size gets a null pixmap and no cache entry.
    if (!size)
        return {};
    // A ratio of zero or less falls back to 1, so the pixmap size can never be zero or negative.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QString key = name + u'@' + QString::number(dpr);
    const auto cached = m_cache.constFind(key);
    if (cached != m_cache.constEnd())
        return *cached;

    // Each device size is rounded up. A logical width of 41 at ratio 1.5 gives 61.5, which becomes
    // 62 pixels.
    QPixmap pixmap(QSize(qCeil(size->width() * dpr), qCeil(size->height() * dpr)));
    // With the ratio set, the drawing code works in logical coordinates, and QPainter scales them
    // to device pixels.
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, name, QRectF(QPointF(0, 0), QSizeF(*size)));
    }
    m_cache.insert(key, pixmap);
    return pixmap;
}
