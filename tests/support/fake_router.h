#pragma once

#include <QHostAddress>
#include <QList>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <mutex>

// A home router on loopback for the router opener's tests: a UPnP IGD (its device description and
// the SOAP control calls) over HTTP on 127.0.0.1, and a NAT-PMP responder on an address of its own in
// 127.77.0.0/16 (NAT-PMP's port is fixed, so parallel tests each take another address). It runs on a
// thread of its own, so a test may block briefly (as the opener's close() does) and still be answered.
class FakeRouter {
public:
    enum class Mode {
        Normal, // answers and forwards
        Refuses, // says no to every forwarding
        Silent, // takes the requests and never answers
        Garbage, // answers the control calls (and NAT-PMP) with bytes that are not an answer
        Huge, // answers the device description with 10 MB; no NAT-PMP
        SharedAddress, // its outside address is 100.64.7.9
        PortTaken, // the port is forwarded to 192.168.1.99 already (UPnP)
        Slow, // forwards, but answers each control call a second late
    };
    // Which of the two the router speaks.
    enum class Speaks { Both, NatPmpOnly };

    // One request the router took: a UPnP control call, or a NAT-PMP request under the name of the
    // UPnP call it stands for (a NAT-PMP mapping with lifetime 0 is a DeletePortMapping).
    struct Request {
        QString via; // "UPnP" or "NAT-PMP"
        QString action;
        quint16 port = 0;
        QString protocol;
        QString internalClient;
        int lease = -1;
        QString description;
    };

    static inline const QHostAddress kOutside { QStringLiteral("203.0.113.7") };

    explicit FakeRouter(Mode mode, Speaks speaks = Speaks::Both);
    ~FakeRouter();
    FakeRouter(const FakeRouter&) = delete;
    FakeRouter& operator=(const FakeRouter&) = delete;

    QString descriptionUrl() const { return descriptionUrl_; }
    QHostAddress natPmpGateway() const { return natPmpGateway_; }
    QList<Request> requests() const;
    QList<Request> requests(const QString& action) const;

private:
    class Thread;
    friend class FakeRouterHost;
    void record(const Request& request);

    QString descriptionUrl_;
    QHostAddress natPmpGateway_;
    mutable std::mutex lock_;
    QList<Request> requests_;
    QSemaphore ready_;
    std::unique_ptr<QThread> thread_;
};
