/*
 * Turns the shared colours into a palette, style sheet snippets and fonts for single forms and the
 * whole program. The font family is picked once from the installed fonts, with a list of serif
 * fonts in small capitals as the fallback, and textFont builds on gameFont. contrast gives the
 * luminance ratio that the text colours are checked against.
 */
#include "ui/colours.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

QPalette darkPalette()
{
    QPalette palette;
    // Windows, fields, buttons and tooltips share the dark colour, while text, highlight and links
    // take the line colour, so a selection shows blue with dark text on it.
    for (const auto role :
        { QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase, QPalette::ToolTipBase })
        palette.setColor(role, colours::background);
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText,
             QPalette::Highlight, QPalette::Link })
        palette.setColor(role, colours::normal);
    palette.setColor(QPalette::HighlightedText, colours::background);
    const QColor dim = colours::dimmed;
    palette.setColor(QPalette::PlaceholderText, dim);
    // Disabled text in the three text roles takes the dimmed colour instead of the blue.
    for (const auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, dim);
    return palette;
}

// Looked up once: the font list does not change while the program runs.
QString chosenFamily(bool bold)
{
    // Returns the first wanted family that is installed, compared without case, or an empty string
    // when none is; gameFont takes the empty string as its cue to fall back.
    static const auto pick = [](const QStringList& wanted) {
        const QStringList installed = QFontDatabase::families();
        for (const QString& family : wanted) {
            if (installed.contains(family, Qt::CaseInsensitive))
                return family;
        }
        return QString();
    };
    static const QString light = pick({ QStringLiteral("Copperplate Gothic Light"), QStringLiteral("Copperplate"),
        QStringLiteral("Copperplate Gothic Bold") });
    static const QString heavy = pick({ QStringLiteral("Copperplate Gothic Bold"), QStringLiteral("Copperplate"),
        QStringLiteral("Copperplate Gothic Light") });
    return bold ? heavy : light;
}

} // namespace

namespace colours {

QString outline()
{
    return QStringLiteral("border: 1px solid %1;").arg(normal.name());
}

QString textFieldStyle(const QStringList& selectors, bool dimWhenDisabled)
{
    // One rule covers every selector; for example { QLineEdit } gives "QLineEdit { border: ...;
    // padding: 3px; }", and :disabled rules with a darker border follow.
    QString style = QStringLiteral("%1 { %2 padding: 3px; }").arg(selectors.join(QStringLiteral(", ")), outline());
    if (!dimWhenDisabled)
        return style;
    QStringList disabled;
    for (const QString& selector : selectors)
        disabled.append(selector + QStringLiteral(":disabled"));
    return style + QStringLiteral("%1 { border-color: rgb(0, 80, 120); }").arg(disabled.join(QStringLiteral(", ")));
}

double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        // Each channel is linearised before weighting; the 0.05 added to both luminances keeps the
        // ratio finite, so black on white gives 1.05 / 0.05 = 21.
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void applyLook(QWidget& widget)
{
    widget.setPalette(darkPalette());
    widget.setAutoFillBackground(true);
}

void applyLook(QApplication& app)
{
    Q_UNUSED(app);
    QApplication::setPalette(darkPalette());
    QApplication::setFont(gameFont());
}

QFont gameFont(qreal pointSize, bool bold)
{
    QFont font;
    const QString family = chosenFamily(bold);
    if (family.isEmpty()) {
        font.setStyleHint(QFont::Serif);
        font.setFamilies({ QStringLiteral("DejaVu Serif"), QStringLiteral("Liberation Serif"),
            QStringLiteral("Times New Roman"), QStringLiteral("serif") });
        // Small capitals stand in for the engraved capitals of the preferred face.
        font.setCapitalization(QFont::SmallCaps);
    } else {
        font.setFamily(family);
    }
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

QFont textFont(qreal pointSize)
{
    QFont font = gameFont(pointSize);
    font.setCapitalization(QFont::MixedCase);
    return font;
}

} // namespace colours
