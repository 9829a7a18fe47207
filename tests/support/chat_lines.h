#pragma once

// Chat log entries as QCOMPARE prints them when they differ: "peer: Bob: hi", and a notice with
// the peer's part in it as "notice: [Connected with <Bob>]".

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
    QString text = line.text;
    if (line.peerLength > 0)
        text.insert(line.peerFrom + line.peerLength, QLatin1Char('>')).insert(line.peerFrom, QLatin1Char('<'));
    return qstrdup(QStringLiteral("%1: %2").arg(QLatin1String(originName(line.origin)), text).toUtf8().constData());
}
