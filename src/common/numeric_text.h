#pragma once

#include <QString>
#include <QtGlobal>

// Numbers are kept as decimal text in the profile, in captions and on the wire.
// Reading takes the leading decimal number; anything else reads as 0.
// Values are held within ±kNumberLimit so that no file, message or typed amount
// can make a sum wrap.
namespace numeric {

inline constexpr qint64 kNumberLimit = 2'000'000'000;

// Leading blanks, an optional sign, then digits; stops at the first other character.
// Saturates at ±kNumberLimit instead of wrapping.
qint64 valueOf(const QString& text);

qint64 clamp(qint64 value);
qint64 add(qint64 a, qint64 b);

// Plain decimal text of a (clamped) value.
QString text(qint64 value);

// valueOf(text) + delta, written back as text.
QString addTo(const QString& text, qint64 delta);

// A number as stored and what it counts, in the singular for one: "1 loss", "3 losses".
QString counted(const QString& number, const QString& one, const QString& many);

} // namespace numeric
