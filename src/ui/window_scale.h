#pragma once

#include <QFont>
#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLayout;

// Grows a window's text, spacing and chosen fixed widths with one factor. Made once the window is
// built, at scale 1: it records the sizes then and scales from them, so nothing drifts.
class WindowScale {
public:
    static constexpr qreal kMaxScale = 4.0;

    explicit WindowScale(QWidget& window);

    // A widget whose fixed width grows with the scale.
    void addFixedWidth(QWidget& widget);
    void apply(qreal scale);
    qreal scale() const { return m_scale; }

    // The largest scale at which `base` fits into `available`, at least 1, in steps of 1/20 so that
    // a window dragged a pixel wider does not lay itself out anew.
    static qreal fit(const QSize& base, const QSize& available);

private:
    struct FontEntry {
        QPointer<QWidget> widget;
        QFont font; // as it was at scale 1
    };
    struct LayoutEntry {
        QPointer<QLayout> layout;
        QMargins margins;
        int spacing;
        int horizontal; // grid layouts: their own two spacings
        int vertical;
    };
    struct WidthEntry {
        QPointer<QWidget> widget;
        int width;
    };

    std::vector<FontEntry> m_fonts;
    std::vector<LayoutEntry> m_layouts;
    std::vector<WidthEntry> m_widths;
    qreal m_scale = 1.0;
};
