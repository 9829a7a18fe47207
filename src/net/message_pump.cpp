#include "net/message_pump.h"

#include "common/windows1252.h"

#include <QElapsedTimer>

MessagePump::MessagePump(const Timing& timing, QObject* parent)
    : QObject(parent)
{
    m_tmrNet.setInterval(timing.interval(50));
    connect(&m_tmrNet, &QTimer::timeout, this, &MessagePump::tick);
}

void MessagePump::setDispatcher(Dispatch dispatch)
{
    m_dispatch = std::move(dispatch);
}

void MessagePump::TCPSend(const QString& data)
{
    m_lstSendQueue.append(data + kDelimiter);
}

void MessagePump::dataArrived(const QByteArray& bytes)
{
    if (m_overflowed)
        return;
    // Checked here rather than on a tick, so a flood cannot grow memory between ticks.
    if (waitingBytes() + bytes.size() > kMaxWaitingBytes) {
        overflowed(kTooManyBytes,
            QStringLiteral("the peer sent more than %1 bytes that were not yet handled").arg(kMaxWaitingBytes));
        return;
    }
    m_lstRaw.append(windows1252::decode(bytes));
    m_rawChars += bytes.size();
    ++m_arrivals;
}

void MessagePump::start()
{
    m_tmrNet.start();
}

void MessagePump::stop()
{
    m_tmrNet.stop();
}

void MessagePump::tick()
{
    if (m_overflowed)
        return;
    ++m_counter;
    cutAll();
    if (m_overflowed)
        return;
    handleWaiting();
    // After handling, so that an answer leaves in the tick of what it answers.
    sendQueued();
}

bool MessagePump::handledArrivals(quint64 mark) const
{
    return m_chunksCut >= mark && (m_lstData.isEmpty() || m_lstData.first().chunk > mark);
}

void MessagePump::cutAll()
{
    while (!m_overflowed && !m_lstRaw.isEmpty())
        cutOne();
}

void MessagePump::handleWaiting()
{
    QElapsedTimer spent;
    spent.start();
    // At least one each tick, however slow a handler, so the queue always moves.
    do
        handleOne();
    while (!m_lstData.isEmpty() && !isHeld() && !m_overflowed && spent.elapsed() < kTickBudgetMs);
}

void MessagePump::handleAllReceived()
{
    while (!m_overflowed && !isHeld()) {
        if (!m_lstData.isEmpty())
            handleOne();
        else if (!m_lstRaw.isEmpty())
            cutOne();
        else
            return;
    }
}

void MessagePump::hold()
{
    ++m_holds;
}

void MessagePump::release()
{
    if (m_holds > 0)
        --m_holds;
}

void MessagePump::clear()
{
    m_lstSendQueue.clear();
    m_lstRaw.clear();
    m_lstData.clear();
    m_carried.clear();
    m_rawChars = 0;
    m_dataChars = 0;
    m_chunksCut = m_arrivals;
    m_overflowed = false;
}

QString MessagePump::sanitizeTypedText(const QString& text)
{
    return QString(text).replace(kDelimiter, kDelimiterStandIn);
}

void MessagePump::sendQueued()
{
    // Bounded by what waits now: a frame queued by what a send leads to waits for the next round.
    for (qsizetype count = m_lstSendQueue.size(); count > 0 && !m_lstSendQueue.isEmpty(); --count) {
        // Taken off before the socket sees it: whatever the send leads to, the queue stays consistent.
        const QString frame = m_lstSendQueue.takeFirst();
        Q_EMIT sendData(windows1252::encode(frame));
    }
}

void MessagePump::cutOne()
{
    if (m_lstRaw.isEmpty())
        return;
    const QString chunk = m_lstRaw.takeFirst();
    m_rawChars -= chunk.size();
    const quint64 number = ++m_chunksCut;
    // A message may begin in an earlier chunk: its start was carried. Without one, the chunk is shared, not copied.
    const QString text = m_carried.isEmpty() ? chunk : m_carried + chunk;
    m_carried.clear();
    const QString tooLong = QStringLiteral("the peer sent a message longer than %1 bytes").arg(kMaxFrameChars);
    qsizetype begin = 0;
    bool alive = false;
    for (qsizetype end = text.indexOf(kDelimiter); end >= 0; end = text.indexOf(kDelimiter, begin)) {
        if (end - begin > kMaxFrameChars) {
            overflowed(kFrameTooLong, tooLong);
            return;
        }
        QString message = text.mid(begin, end - begin);
        const qsizetype chars = message.size();
        const bool keepAlive = message == kKeepAlive;
        std::optional<Message> read = readMessage(std::move(message));
        alive = alive || keepAlive || read;
        if (!appendMessage({ std::move(read), chars, number }))
            return;
        begin = end + 1;
    }
    if (alive)
        Q_EMIT lifeSign();
    if (text.size() - begin > kMaxFrameChars) {
        overflowed(kFrameTooLong, tooLong);
        return;
    }
    m_carried = text.mid(begin);
}

bool MessagePump::appendMessage(Received received)
{
    if (m_lstData.size() >= kMaxWaitingMessages) {
        overflowed(kTooManyMessages,
            QStringLiteral("the peer sent more than %1 messages that were not yet handled").arg(kMaxWaitingMessages));
        return false;
    }
    m_dataChars += received.chars;
    m_lstData.append(std::move(received));
    return true;
}

void MessagePump::handleOne()
{
    if (m_lstData.isEmpty() || isHeld())
        return;
    // Taken off before the handler runs: a handler may tear the link down and empty the lists.
    const Received received = m_lstData.takeFirst();
    m_dataChars -= received.chars;
    // A copy: the handler may replace the dispatcher while it runs.
    const Dispatch dispatch = m_dispatch;
    if (dispatch)
        dispatch(received.message);
}

void MessagePump::overflowed(int number, const QString& description)
{
    m_overflowed = true;
    m_lstRaw.clear();
    m_lstData.clear();
    m_carried.clear();
    m_rawChars = 0;
    m_dataChars = 0;
    m_chunksCut = m_arrivals;
    Q_EMIT overflow(number, description);
}
