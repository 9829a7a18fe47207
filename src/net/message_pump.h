#pragma once

#include "app/platform.h"
#include "net/message_catalogue.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

// The wire between two copies of the game.
//
//   message   = tag payload          tag: six characters such as "[Card]"; payload: any text, may be empty
//   frame     = message "‡"          U+2021, the byte 0x87 on the wire
//   keep-alive: the bare message "Dud", sent by each side every 10 s while linked; a link that
//               receives nothing for 30 s is dead (see Connection)
//
// No length field, no header, no escaping: a message ends at the next delimiter, so text a player
// typed goes through sanitizeTypedText() before it is sent. Bytes are Windows-1252, one byte per
// character; a character the code page cannot carry leaves as "?".
//
// Receiving is bounded, so that a peer cannot make the program grow without end. Passing a bound
// emits overflow(number, description) once; the pump then drops what it received and handles nothing
// more until clear(), and the owner ends the link as for a socket error.
//
//   kFrameTooLong     10001  a frame longer than kMaxFrameChars (the carried partial text plus the
//                            chunk being cut) before its delimiter
//   kTooManyBytes     10002  more than kMaxWaitingBytes received and not yet handled: chunks not yet
//                            cut, the carried partial text and cut messages alike (checked on arrival;
//                            cutting only moves text from one to the other)
//   kTooManyMessages  10003  more than kMaxWaitingMessages cut and not yet handled
//
// Pacing, one tick of tmrNet every 50 ms: every tick cuts every received chunk, handles every whole
// message waiting, in order, until kTickBudgetMs have passed, and then sends every queued frame (a
// move's messages leave together, an answer in the tick of what it answers). What is left waits for
// the next tick, so a flood of chat cannot freeze the window, and a move behind a burst is handled
// as soon as the burst is. Each tick handles at least one message; a handler that holds the pump
// ends the handling for that tick.
//
// Each message is read by the catalogue as it is cut, once: what waits and what is handed on is
// its tag and typed payload.
class MessagePump : public QObject {
    Q_OBJECT

public:
    static inline const QChar kDelimiter = QChar(0x2021);
    static inline const QString kKeepAlive = QStringLiteral("Dud");
    // Typed text carries this in place of the delimiter.
    static inline const QChar kDelimiterStandIn = QLatin1Char('+');

    static constexpr qsizetype kMaxFrameChars = 65536;
    static constexpr qsizetype kMaxWaitingBytes = 1048576;
    static constexpr qsizetype kMaxWaitingMessages = 10000;

    static constexpr int kFrameTooLong = 10001;
    static constexpr int kTooManyBytes = 10002;
    static constexpr int kTooManyMessages = 10003;

    // How long one tick may spend handling messages: a bound on the window's freeze, not a pace.
    static constexpr int kTickBudgetMs = 10;

    // The message as the catalogue read it; nothing for one it did not accept (the keep-alive too).
    using Dispatch = std::function<void(const std::optional<Message>& message)>;

    explicit MessagePump(const Timing& timing, QObject* parent = nullptr);

    // Receives every message cut, in order; the handler runs to its end before the next tick.
    void setDispatcher(Dispatch dispatch);

    // Queues data for sending. Never looks at the link, never fails.
    void TCPSend(const QString& data);
    // Everything one arrival delivered; it is cut into messages by later ticks.
    void dataArrived(const QByteArray& bytes);

    void start();
    void stop();
    bool isRunning() const { return m_tmrNet.isActive(); }
    // One tick of tmrNet: count, cut, handle, send.
    void tick();
    // Hands every queued frame to the socket now: the link is about to close and its last words
    // (a quit) must leave before it does.
    void sendAllQueued() { sendQueued(); }

    // Cuts and handles at once every complete message received, in order, as the ticks would:
    // the link is ending and what arrived before its end must not be lost. Stops early when a
    // handler holds the pump or empties it; a partial message at the end stays unhandled.
    void handleAllReceived();

    // While held (a handler waits for a message box) no message is handled; ticks still count, send
    // and cut. Holds nest: each hold() is lifted by one release().
    void hold();
    void release();
    bool isHeld() const { return m_holds > 0; }

    // Empties the three lists and the carried partial text, and lifts a stop after an overflow.
    // The tick count and the holds are left as they are.
    void clear();

    // A delimiter in text a player typed (chat line, name) becomes kDelimiterStandIn, so that the
    // text can never end its message early and start a second one.
    static QString sanitizeTypedText(const QString& text);

    const QStringList& lstSendQueue() const { return m_lstSendQueue; }
    const QStringList& lstRaw() const { return m_lstRaw; }
    // Messages cut and not yet handled.
    qsizetype waitingMessages() const { return m_lstData.size(); }
    // Received text not yet cut into messages, or messages not yet handled.
    bool hasUnhandled() const { return !m_lstRaw.isEmpty() || !m_lstData.isEmpty(); }
    QString carried() const { return m_carried; }
    // Ticks since the pump was made: the link's clock for what the peer does per second.
    qint64 counter() const { return m_counter; }
    // How many received chunks were taken so far; with handledArrivals, whether everything that had
    // arrived at some moment has been handled since.
    quint64 arrivals() const { return m_arrivals; }
    // Every message of the first `mark` chunks received has been handled (or dropped by clear()).
    bool handledArrivals(quint64 mark) const;
    // Received characters not yet handled: lstRaw, the carried text and lstData.
    qsizetype waitingBytes() const { return m_rawChars + m_carried.size() + m_dataChars; }
    bool hasOverflowed() const { return m_overflowed; }

Q_SIGNALS:
    // One framed message, encoded, for the socket.
    void sendData(const QByteArray& bytes);
    // A received chunk held at least one whole message the catalogue accepts, or the keep-alive:
    // the only sign that the peer is a live game rather than any program that sends bytes.
    void lifeSign();
    void overflow(int number, const QString& description);

private:
    void sendQueued();
    void cutOne();
    void cutAll();
    void handleOne();
    void handleWaiting();
    // A cut message waiting to be handled; its length counts towards the bounds.
    struct Received {
        std::optional<Message> message;
        qsizetype chars = 0;
        // The number of the chunk its delimiter came in (counted from 1).
        quint64 chunk = 0;
    };

    bool appendMessage(Received received);
    void overflowed(int number, const QString& description);

    QTimer m_tmrNet;
    Dispatch m_dispatch;
    QStringList m_lstSendQueue;
    QStringList m_lstRaw;
    QList<Received> m_lstData;
    QString m_carried;
    qsizetype m_rawChars = 0;
    qsizetype m_dataChars = 0;
    qint64 m_counter = 0;
    quint64 m_arrivals = 0;
    quint64 m_chunksCut = 0;
    int m_holds = 0;
    bool m_overflowed = false;
};
