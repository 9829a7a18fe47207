#pragma once

// Chat log entries as QCOMPARE prints them when they differ: "peer: [Connected with Bob]".

#include "net/chat_log.h"

#include <QTest>

inline const char* originName(ChatOrigin origin)
{
    switch (origin) {
    case ChatOrigin::Notice:
        return "notice";
    case ChatOrigin::Own:
        return "own";
    case ChatOrigin::Peer:
        return "peer";
    }
    return "?";
}

inline char* toString(ChatOrigin origin) { return qstrdup(originName(origin)); }

inline char* toString(const ChatLine& line)
{
    return qstrdup(
        QStringLiteral("%1: %2").arg(QLatin1String(originName(line.origin)), line.text).toUtf8().constData());
}
