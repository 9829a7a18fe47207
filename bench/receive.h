#pragma once

#include <QByteArray>

// A stream of valid messages as a peer sends them, `bytes` long (whole frames only).
QByteArray validStream(qsizetype bytes);

// Feeds the stream to a MessagePump in socket-sized chunks and ticks it by hand, without
// its 50 ms timer, until every message has been handed on: the splitter and the
// Windows-1252 decoding. Returns MB/s (10^6 bytes a second); 0 when not every message arrived.
double receiveThroughput(const QByteArray& stream, qsizetype chunkBytes);
