#include "link.h"

#include "net/chat_log.h"
#include "net/chat_rate_limit.h"
#include "net/connection.h"
#include "net/dispatcher.h"
#include "net/message_catalogue.h"
#include "net/message_pump.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A bound on every wait: a lost message fails the run, it never hangs it.
constexpr int kWaitMs = 10000;

// Runs the event loop until `done` holds or the wait runs out.
bool waitFor(const std::function<bool()>& done, int ms = kWaitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// One end of the link, wired as the game wires it.
struct Side {
    Side()
    {
        pump.setDispatcher([this](const std::optional<Message>& message) {
            if (message)
                dispatcher.dispatch(*message);
        });
        QObject::connect(&connection, &Connection::dataArrived, &pump, &MessagePump::dataArrived);
        QObject::connect(&pump, &MessagePump::sendData, &connection, &Connection::send);
        QObject::connect(&pump, &MessagePump::lifeSign, &connection, &Connection::noteLife);
    }
    Connection connection;
    MessagePump pump { Timing() };
    Dispatcher dispatcher;
};

class LinkRun {
public:
    bool open()
    {
        m_receiver.dispatcher.on<MessageTag::Hand>([this](const HandPlay&) { ++m_hands; });
        m_receiver.dispatcher.on<MessageTag::Turn>([this] {
            ++m_turns;
            m_turnAt = m_clock.nsecsElapsed();
        });
        m_receiver.dispatcher.on<MessageTag::Chat>([this](const QString& line) {
            ++m_chats;
            switch (m_rate.admit(m_receiver.pump.counter())) {
            case ChatRateLimit::Verdict::Show:
                m_log.add({ ChatOrigin::Peer, line });
                break;
            case ChatRateLimit::Verdict::DropWithNotice:
                m_log.add({ ChatOrigin::Notice, ChatRateLimit::kNotice });
                break;
            case ChatRateLimit::Verdict::Drop:
                break;
            }
        });
        if (!m_receiver.connection.listen(0, true))
            return false;
        bool up = false;
        QObject::connect(&m_receiver.connection, &Connection::connected, [&up] { up = true; });
        m_sender.connection.connectTo(QStringLiteral("127.0.0.1"), m_receiver.connection.serverPort());
        if (!waitFor([&] { return up && m_sender.connection.isConnected(); }))
            return false;
        m_sender.pump.start();
        m_receiver.pump.start();
        m_clock.start();
        return true;
    }

    // Milliseconds from the click that plays the hand card and ends the turn to the receiver's
    // "[Turn]"; empty when it never came. `chatFirst` lines of chat are queued just before.
    std::optional<double> move(int chatFirst)
    {
        for (int i = 0; i < chatFirst; ++i)
            m_sender.pump.TCPSend(QStringLiteral("[Chat]Bob: line %1 of a burst").arg(i));
        const int turns = m_turns;
        const qint64 clicked = m_clock.nsecsElapsed();
        m_sender.pump.TCPSend(QStringLiteral("[Hand]p11"));
        m_sender.pump.TCPSend(QStringLiteral("[Turn]"));
        if (!waitFor([&] { return m_turns > turns; }))
            return std::nullopt;
        return double(m_turnAt - clicked) / 1e6;
    }

    // CPU milliseconds of this thread while `lines` chat lines cross and are handled.
    std::optional<double> chatCpu(int lines)
    {
        constexpr int kBatch = 2000; // well inside the pump's bound on waiting messages
        double cpu = 0;
        for (int sent = 0; sent < lines; sent += kBatch) {
            const int batch = std::min(kBatch, lines - sent);
            const int before = m_chats;
            const double start = threadCpuMs();
            for (int i = 0; i < batch; ++i)
                m_sender.pump.TCPSend(QStringLiteral("[Chat]Bob: line %1 of a burst").arg(i));
            if (!waitFor([&] { return m_chats >= before + batch; }))
                return std::nullopt;
            cpu += threadCpuMs() - start;
        }
        return cpu;
    }

    // Lets the chat rate's window pass, so that a move never waits on the last burst's count.
    void pause(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

private:
    Side m_sender;
    Side m_receiver;
    ChatRateLimit m_rate { 20 };
    ChatLog m_log;
    QElapsedTimer m_clock;
    int m_hands = 0;
    int m_turns = 0;
    int m_chats = 0;
    qint64 m_turnAt = 0;
};

double percentile(QList<double> samples, double fraction)
{
    std::sort(samples.begin(), samples.end());
    const qsizetype at = std::min(samples.size() - 1, qsizetype(fraction * double(samples.size())));
    return samples.at(at);
}

void fail(const char* what)
{
    std::fprintf(stderr, "bench: link: %s\n", what);
    std::exit(1);
}

} // namespace

QList<Figure> measureLink(const LinkBench& options)
{
    LinkRun run;
    if (!run.open())
        fail("the two sides could not link on loopback");

    QList<double> alone;
    for (int i = 0; i < options.moves; ++i) {
        // The click lands anywhere within the sender's tick.
        run.pause(1 + int(QRandomGenerator::global()->bounded(50)));
        const std::optional<double> ms = run.move(0);
        if (!ms)
            fail("a move never arrived");
        alone.append(*ms);
    }
    QList<double> afterBurst;
    for (int i = 0; i < options.bursts; ++i) {
        const std::optional<double> ms = run.move(options.burst);
        if (!ms)
            fail("a move after a burst of chat never arrived");
        afterBurst.append(*ms);
        run.pause(1100);
    }
    const std::optional<double> cpu = run.chatCpu(options.chatLines);
    if (!cpu)
        fail("chat lines were lost");

    Figure median { QStringLiteral("a move on the other table, median of %1").arg(options.moves), alone,
        QStringLiteral("ms") };
    median.target = QStringLiteral("<= 100 ms");
    median.met = *median.median() <= 100;
    const double p99 = percentile(alone, 0.99);
    Figure tail { QStringLiteral("a move on the other table, 99th percentile"), { p99 }, QStringLiteral("ms") };
    tail.target = QStringLiteral("<= 150 ms");
    tail.met = p99 <= 150;
    const double worst = *std::max_element(afterBurst.begin(), afterBurst.end());
    Figure burst { QStringLiteral("a move after %1 chat lines, worst of %2").arg(options.burst).arg(options.bursts),
        { worst }, QStringLiteral("ms") };
    burst.target = QStringLiteral("<= 1000 ms");
    burst.met = worst <= 1000;
    // Both ends run in this thread: the sender's queueing is in it too, a small part.
    Figure chat { QStringLiteral("CPU per %1 chat lines received").arg(options.chatLines), { *cpu },
        QStringLiteral("ms") };
    return { median, tail, burst, chat };
}
