#pragma once

#include <QIcon>
#include <QString>

// The program's icon in every window, and the name of its desktop entry.
namespace app_icon {

// The desktop entry's and the metadata's reverse-DNS name (the desktop ties windows to it).
extern const QString kDesktopId;

// The icon drawn from share/icons/.../<id>.svg at build time, built into the program.
QIcon icon();

} // namespace app_icon
