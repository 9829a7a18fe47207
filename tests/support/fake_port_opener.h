#pragma once

#include "app/port_opener.h"

#include <QList>
#include <QTimer>

#include <optional>

// A router opener for the tests: records what it is asked and answers with what the test gives,
// from the event loop as the real one does, or never.
class FakePortOpener : public PortOpener {
    Q_OBJECT

public:
    using PortOpener::PortOpener;

    // The answer every open() gets; none: the router never answers.
    std::optional<RouterAnswer> reply;
    QList<quint16> opened; // the port of every open(), in order
    int closes = 0;

    void open(quint16 port) override
    {
        opened.append(port);
        if (!reply)
            return;
        QTimer::singleShot(0, this, [this, answer = *reply] { Q_EMIT answered(answer); });
    }
    void close() override { ++closes; }
};
