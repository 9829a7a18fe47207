#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// SIGTERM, SIGHUP and SIGINT (a logout, a closed terminal, Ctrl+C) arrive as stopRequested() on the
// event loop, so the program ends as when its window is closed, its last save finished. The handler
// only writes the signal's number into a pipe, the one thing a handler can safely do. One object per
// program; the signals end the program at once again when it goes.
//
// A write past a file size limit then fails with EFBIG, which a save reports, rather than ending the
// program with SIGXFSZ.
class StopSignals : public QObject {
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void stopRequested(int signalNumber);

private:
    void readPipe();

    int m_pipe[2] = { -1, -1 };
    std::unique_ptr<QSocketNotifier> m_notifier;
};
