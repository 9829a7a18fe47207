#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

class QApplication;
class QWidget;

// The game's two colour holders, named as the forms use them.
struct ColourHolder {
    QColor BackColor;
    QColor ForeColor;
};

namespace colours {

// BackColor: a button being pressed; ForeColor: a button under the pointer.
inline constexpr ColourHolder redyellow { QColor(255, 0, 0), QColor(255, 255, 0) };
// BackColor: every form's background; ForeColor: text, lines and buttons at rest.
inline constexpr ColourHolder blue { QColor(11, 13, 21), QColor(0, 169, 251) };

inline constexpr QColor background = blue.BackColor;
inline constexpr QColor normal = blue.ForeColor;
inline constexpr QColor hover = redyellow.ForeColor;
inline constexpr QColor pressed = redyellow.BackColor;

// Text that steps back but still carries information (disabled fields, the side that waits,
// prices not affordable yet): solid, at more than 4.5:1 against the background.
inline constexpr QColor dimmed(100, 135, 170);

// The other game's chat lines: warm against the game's blue, so that they never pass for this
// program's own text; at more than 4.5:1 against the background.
inline constexpr QColor peer(240, 176, 96);

// The contrast ratio of two opaque colours (1 to 21), as the readability guidelines measure it.
double contrast(const QColor& a, const QColor& b);

// The line colour, faded to `alpha` (0..255): empty places, unlit markers; never for text.
inline QColor faint(int alpha)
{
    QColor colour = normal;
    colour.setAlpha(alpha);
    return colour;
}

// The blue outline of fields, lists and panels, as a style sheet declaration.
QString outline();
// Style sheet rules for the text fields `selectors` name: the outline with room inside, dimmed
// while a field takes no input unless `dimWhenDisabled` is false.
QString textFieldStyle(
    const QStringList& selectors = { QStringLiteral("QPlainTextEdit"), QStringLiteral("QLineEdit") },
    bool dimWhenDisabled = true);

// The dark background with blue text, on one form or on the whole program.
void applyLook(QWidget& widget);
void applyLook(QApplication& app);

// The game's face: Copperplate Gothic when the system has it, otherwise a serif
// in small capitals, which keeps the engraved look.
QFont gameFont(qreal pointSize = 10, bool bold = false);
// The same face without small capitals, for what the players type and read at length.
QFont textFont(qreal pointSize = 10);

} // namespace colours
