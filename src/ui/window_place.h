#pragma once

#include <QRect>
#include <QString>

#include <optional>

// Where a window was left, kept in the settings as plain text, and where it may go back: the
// same place and size, moved and shrunk as far as needed to lie wholly on the desktop.
namespace window_place {

// "x,y,width,height": the top left of the window's frame and its size.
QString toText(const QRect& place);
// None for anything that is not four whole numbers of a sane size (a hand-edited or damaged value).
std::optional<QRect> fromText(const QString& text);
// `saved` inside `available` (the desktop's free room): no bigger than the room unless the
// window's `minimum` needs more, and then at the room's top left.
QRect clamped(const QRect& saved, const QRect& available, const QSize& minimum);

} // namespace window_place
