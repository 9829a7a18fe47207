/*
 * Converts a match's starter to and from its wire digit; "-1", like any other text, reads back as
 * no starter.
 */
#include "net/role.h"

QString starterText(std::optional<Role> starter)
{
    if (!starter)
        return QStringLiteral("-1");
    return *starter == Role::Join ? QStringLiteral("1") : QStringLiteral("0");
}

std::optional<Role> starterFromText(const QString& text)
{
    if (text == QLatin1String("0"))
        return Role::Host;
    if (text == QLatin1String("1"))
        return Role::Join;
    return std::nullopt;
}
