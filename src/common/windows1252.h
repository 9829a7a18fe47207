#pragma once

#include <QByteArray>
#include <QString>

// Text on the wire and in the player file is Windows-1252, one byte per character.
// A character the code page cannot carry is written as '?'.
namespace windows1252 {

QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);

} // namespace windows1252
