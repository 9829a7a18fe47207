/*
 * Scales a window's fonts, layout margins and spacings, and chosen fixed widths by one factor. The
 * constructor records the window's font, every child font set in points, and every layout's
 * margins and spacings. `addFixedWidth` records minimum widths. `apply` rebuilds each one from its
 * record times the factor and skips widgets or layouts that have been destroyed. `fit` picks the
 * factor.
 */
#include "ui/window_scale.h"

#include <QGridLayout>
#include <QLayout>

#include <algorithm>
#include <cmath>

namespace {

// Negative values, such as Qt's -1 for "style default", pass through unscaled; otherwise 6 at
// scale 1.5 gives 9.
int scaled(int size, qreal scale) { return size < 0 ? size : int(std::lround(size * scale)); }

} // namespace

WindowScale::WindowScale(QWidget& window)
{
    // The window's own font reaches every part that has none of its own.
    m_fonts.push_back({ &window, window.font() });
    for (QWidget* part : window.findChildren<QWidget*>()) {
        // Fonts sized in pixels report a point size of -1 and are left out, since only point sizes
        // are multiplied.
        if (part->testAttribute(Qt::WA_SetFont) && part->font().pointSizeF() > 0)
            m_fonts.push_back({ part, part->font() });
    }
    for (QLayout* layout : window.findChildren<QLayout*>()) {
        const auto* grid = qobject_cast<QGridLayout*>(layout);
        m_layouts.push_back({ layout, layout->contentsMargins(), layout->spacing(),
            grid ? grid->horizontalSpacing() : -1, grid ? grid->verticalSpacing() : -1 });
    }
}

void WindowScale::addFixedWidth(QWidget& widget) { m_widths.push_back({ &widget, widget.minimumWidth() }); }

void WindowScale::apply(qreal scale)
{
    // Because m_scale starts at 1, a first apply(1.0) changes nothing.
    if (scale == m_scale)
        return;
    m_scale = scale;
    for (const FontEntry& entry : m_fonts) {
        if (!entry.widget)
            continue;
        // A new font from the one at scale 1: small capitals take their size from it afresh.
        QFont font(entry.font.families(), -1, entry.font.weight(), entry.font.italic());
        font.setStyleHint(entry.font.styleHint());
        font.setCapitalization(entry.font.capitalization());
        font.setPointSizeF(entry.font.pointSizeF() * scale);
        entry.widget->setFont(font);
    }
    for (const LayoutEntry& entry : m_layouts) {
        if (!entry.layout)
            continue;
        const QMargins& m = entry.margins;
        entry.layout->setContentsMargins(
            scaled(m.left(), scale), scaled(m.top(), scale), scaled(m.right(), scale), scaled(m.bottom(), scale));
        if (auto* grid = qobject_cast<QGridLayout*>(entry.layout.data())) {
            grid->setHorizontalSpacing(scaled(entry.horizontal, scale));
            grid->setVerticalSpacing(scaled(entry.vertical, scale));
        } else {
            entry.layout->setSpacing(scaled(entry.spacing, scale));
        }
    }
    for (const WidthEntry& entry : m_widths) {
        if (entry.widget)
            entry.widget->setFixedWidth(scaled(entry.width, scale));
    }
}

qreal WindowScale::fit(const QSize& base, const QSize& available)
{
    // An empty base would divide by zero.
    if (base.isEmpty())
        return 1.0;
    const qreal fits = std::min(qreal(available.width()) / base.width(), qreal(available.height()) / base.height());
    // For example, a 400x300 base in 700x600 gives min(1.75, 2.0) = 1.75, i.e. 35/20; the 1e-6
    // keeps a quotient like 1.7499999 from falling to 1.70.
    const qreal stepped = std::floor(fits * 20.0 + 1e-6) / 20.0;
    return std::clamp(stepped, 1.0, kMaxScale);
}
