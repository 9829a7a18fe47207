#pragma once

#include <QHostAddress>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtGlobal>

// What the router said when it was asked to forward the game's port to this machine.
struct RouterAnswer {
    enum class Outcome {
        Asking, // no answer yet
        Open, // the port is forwarded: players outside can join at outside:port
        Off, // the player's setting (or the computer's missing --open-port) says not to ask
        NoRouter, // nothing answered in time: no router, or one that does not take such requests
        Refused, // the router answered and said no
        PortTaken, // the router forwards this port to another machine already; left as it is
        SharedAddress, // the router's own outside address is shared (100.64.0.0/10 or private)
        Broken, // the router's answers made no sense
    };
    Outcome outcome = Outcome::Asking;
    QHostAddress outside; // Open and SharedAddress: the router's outside address
    quint16 port = 0; // Open: the port players outside use
    QString how; // "UPnP" or "NAT-PMP": who answered
    QString detail; // the router's own word on a refusal or a broken answer, cut short, for the lobby
};
Q_DECLARE_METATYPE(RouterAnswer)

// Asks the router to forward one TCP port to this machine while the game hosts. Every talk with the
// router runs off the window's thread; answers arrive as `answered` on the event loop.
class PortOpener : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Asks for `port` (TCP) to be forwarded here under a lease that is renewed until close(). Ends
    // with one `answered` within the opener's time limit; a later open() replaces the earlier one.
    virtual void open(quint16 port) = 0;
    // Removes the forwarding, if any, and waits a bounded time for the router to take it back.
    virtual void close() = 0;

Q_SIGNALS:
    void answered(const RouterAnswer& answer);
};
