#pragma once

#include "app/port_opener.h"

#include <QString>

// What the lobby tells a waiting host about players on the internet, from the router's answer.
namespace internet_line {

// One plain line: where to join, or why nobody outside can and what to do. `port` is the port this
// game listens on, said when the router gave none.
QString of(const RouterAnswer& answer, quint16 port);
// "203.0.113.7:3456" while the router forwards the port; empty otherwise.
QString address(const RouterAnswer& answer, quint16 port);
// The router's own word, in one short line: it comes from a machine nobody here controls.
QString detail(const QString& text);

constexpr qsizetype kLongestDetail = 80;

} // namespace internet_line
