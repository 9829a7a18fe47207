/*
 * Builds a byte stream of whole message frames and measures how fast a MessagePump takes it in.
 * validStream cycles through a fixed set of encoded frames until the next one would not fit.
 * receiveThroughput feeds the stream in chunks and ticks the pump until nothing is left waiting.
 * It counts each dispatched message and reports megabytes per second of wall time and of this
 * thread's CPU time.
 */
#include "receive.h"

#include "common/windows1252.h"
#include "net/message_pump.h"
#include "processes.h"

#include <QStringList>

#include <ctime>

QByteArray validStream(qsizetype bytes)
{
    // A mix of what a match sends: chat with characters beyond ASCII, cards, hand cards, turns, keep-alives.
    const QStringList messages { QStringLiteral(
                                     "[Chat]Bench: good luck \u2014 may the cards be kind, caf\u00e9 at 20 \u20ac?"),
        QStringLiteral("[Card]n7"), QStringLiteral("[Hand]g32"), QStringLiteral("[Turn]"), QStringLiteral("Dud"),
        QStringLiteral("[Card]n10"), QStringLiteral("[Stnd]"), QStringLiteral("[Wage]25"), QStringLiteral("[Bust]1"),
        QStringLiteral("[Name]Opponent \u00c5sa") };
    QList<QByteArray> frames;
    for (const QString& message : messages)
        frames.append(windows1252::encode(message + MessagePump::kDelimiter));
    QByteArray stream;
    stream.reserve(bytes);
    // Stops at the first frame that would overrun, so the result can be shorter than bytes; a size
    // below the first frame's length gives an empty stream.
    for (qsizetype i = 0;; ++i) {
        const QByteArray& frame = frames[i % frames.size()];
        if (stream.size() + frame.size() > bytes)
            break;
        stream += frame;
    }
    return stream;
}

namespace {

qint64 threadCpuNs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Thread CPU time, so other threads and processes do not count.
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

std::optional<Throughput> receiveThroughput(const QByteArray& stream, qsizetype chunkBytes)
{
    const Timing timing;
    MessagePump pump(timing);
    qsizetype handled = 0;
    // Counts every dispatched message, an empty optional included.
    pump.setDispatcher([&handled](const std::optional<Message>&) { ++handled; });
    bool overflowed = false;
    QObject::connect(&pump, &MessagePump::overflow, &pump, [&overflowed] { overflowed = true; });

    const qint64 begin = steadyNs();
    const qint64 cpuBegin = threadCpuNs();
    // chunkBytes must be positive or the loop never advances. The last chunk may be shorter, and
    // each chunk is drained before the next so the pump's backlog stays within one chunk.
    for (qsizetype at = 0; at < stream.size() && !overflowed; at += chunkBytes) {
        pump.dataArrived(stream.mid(at, chunkBytes));
        while (!overflowed && pump.hasUnhandled())
            pump.tick();
    }
    const qint64 cpuEnd = threadCpuNs();
    const qint64 end = steadyNs();
    // Every whole frame must have come through.
    if (overflowed || handled != stream.count('\x87'))
        return std::nullopt;
    // For example, 10,000,000 bytes in 0.5 s gives 20 MB/s.
    const auto rate = [&stream](qint64 ns) { return double(stream.size()) / (double(ns) / 1e9) / 1e6; };
    return Throughput { rate(end - begin), rate(cpuEnd - cpuBegin) };
}
