/*
 * Builds the window icon from resource images at 48, 128 and 256 pixels and exposes the desktop
 * entry id.
 */
#include "ui/app_icon.h"

#include "install_layout.h"

namespace app_icon {

const QString kDesktopId = QString::fromUtf8(kAppId);

QIcon icon()
{
    QIcon icon;
    for (const int size : { 48, 128, 256 })
        icon.addFile(QStringLiteral(":/icons/kelvex-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace app_icon
