#pragma once

#include <QByteArray>

#include <optional>

// A stream of valid messages as a peer sends them, `bytes` long (whole frames only).
QByteArray validStream(qsizetype bytes);

struct Throughput {
    double wallMBps = 0; // 10^6 bytes a second of elapsed time
    double cpuMBps = 0; // the same per second of this thread's CPU time: what other programs take does not count
};

// Feeds the stream to a MessagePump in socket-sized chunks and ticks it by hand, without
// its 50 ms timer, until every message has been handed on: the splitter, the
// Windows-1252 decoding and the catalogue's reading. Empty when not every message came through.
std::optional<Throughput> receiveThroughput(const QByteArray& stream, qsizetype chunkBytes);
