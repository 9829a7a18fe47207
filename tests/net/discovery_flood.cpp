// A bounded flood of search queries at a hosting game, over loopback only: 100,000 queries in 5 s
// from ten addresses. Prints the figures and exits non-zero when a bound breaks: answers above 10 a
// second to one address or 100 in all, memory that grows, a game that stops answering its timers,
// or a player who can no longer join. Run by scripts/discovery-flood; too long for the suite.

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "net/discovery_message.h"
#include "net/discovery_responder.h"
#include "profile/frm_player.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kQueries = 100000;
constexpr int kFloodMs = 5000;
constexpr int kSources = 10;
constexpr int kJoinAtMs = 4000;

using Clock = std::chrono::steady_clock;

qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct Answer {
    qint64 atUs;
    int source;
    qsizetype size;
};

// The flood: plain sockets on its own thread, so that the game's loop measures only itself.
struct Flood {
    quint16 port = 0;
    std::vector<Answer> answers;
    std::atomic<int> sent { 0 };

    void run(Clock::time_point start)
    {
        std::vector<int> sockets;
        for (int i = 0; i < kSources; ++i) {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in from {};
            from.sin_family = AF_INET;
            from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + quint32(i)); // 127.0.0.1 ... 127.0.0.10
            ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            sockets.push_back(fd);
        }
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const QByteArray query = discovery::query(discovery::newToken());
        const auto elapsedMs = [start] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        };
        const auto elapsedUs = [start] {
            return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        };
        char buffer[2048];
        while (elapsedMs() < kFloodMs + 500) {
            const qint64 due = std::min<qint64>(kQueries, qint64(kQueries) * elapsedMs() / kFloodMs);
            while (sent < due) {
                const int fd = sockets[size_t(sent % kSources)];
                ::sendto(fd, query.constData(), size_t(query.size()), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                ++sent;
            }
            for (int i = 0; i < kSources; ++i) {
                ssize_t got = 0;
                while ((got = ::recv(sockets[size_t(i)], buffer, sizeof buffer, 0)) >= 0)
                    answers.push_back({ elapsedUs(), i, qsizetype(got) });
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        for (const int fd : sockets)
            ::close(fd);
    }
};

// The most answers in any window of windowUs, for one source or all (-1).
int mostInAWindow(const std::vector<Answer>& answers, int source, qint64 windowUs)
{
    std::vector<qint64> times;
    for (const Answer& answer : answers) {
        if (source < 0 || answer.source == source)
            times.push_back(answer.atUs);
    }
    std::sort(times.begin(), times.end());
    int most = 0;
    size_t first = 0;
    for (size_t last = 0; last < times.size(); ++last) {
        while (times[last] - times[first] >= windowUs)
            ++first;
        most = std::max(most, int(last - first + 1));
    }
    return most;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestPlatform platform(1.0);
    Game game(platform.take());
    game.showScreen(Screen::Player);
    game.player().setPlayerName(QStringLiteral("Ann"));
    game.player().cmdcontinue_Click();
    if (!game.link().lobby() || !game.link().lobby()->tcpSock().isAnnouncing()) {
        std::puts("the game does not host");
        return 1;
    }

    // The game's own timer: how late does it fire while the flood runs?
    QElapsedTimer beat;
    qint64 worstLateMs = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        if (beat.isValid())
            worstLateMs = std::max(worstLateMs, beat.elapsed() - 10);
        beat.restart();
    });
    heartbeat.start();

    qint64 rssStart = 0;
    qint64 rssMiddle = 0;
    QTimer::singleShot(500, [&] { rssStart = residentKiB(); });
    QTimer::singleShot(kFloodMs - 500, [&] { rssMiddle = residentKiB(); });

    // A player joins near the end of the flood.
    QTcpSocket peer;
    QElapsedTimer joinClock;
    qint64 greetedAfterMs = -1;
    QByteArray greeting;
    QTimer::singleShot(kJoinAtMs, [&] {
        joinClock.start();
        peer.connectToHost(QHostAddress::LocalHost, game.port());
    });
    QObject::connect(&peer, &QTcpSocket::readyRead, [&] {
        greeting += peer.readAll();
        if (greetedAfterMs < 0 && greeting.contains("[Name]Ann"))
            greetedAfterMs = joinClock.elapsed();
    });

    Flood flood;
    flood.port = game.discovery().port;
    const Clock::time_point start = Clock::now();
    std::thread sender([&flood, start] { flood.run(start); });
    QTimer::singleShot(kFloodMs + 1000, &app, [] { QCoreApplication::quit(); });
    QCoreApplication::exec();
    sender.join();

    // Stamped when the flood thread reads them: a thread held up by a busy machine reads several
    // windows' answers late and close together, so the bounds are judged on 0.9 s windows.
    const qint64 second = qint64(DiscoveryResponder::kWindowMs) * 1000;
    const qint64 judged = second * 9 / 10;
    const int mostInSecond = mostInAWindow(flood.answers, -1, second);
    const int most = mostInAWindow(flood.answers, -1, judged);
    int mostToOne = 0;
    for (int i = 0; i < kSources; ++i)
        mostToOne = std::max(mostToOne, mostInAWindow(flood.answers, i, judged));
    qsizetype largest = 0;
    for (const Answer& answer : flood.answers)
        largest = std::max(largest, answer.size);
    const qint64 growthKiB = rssMiddle - rssStart;

    std::printf("queries sent                %d in %d ms from %d addresses\n", flood.sent.load(), kFloodMs, kSources);
    std::printf("answers received            %zu (before the player joined and answering stopped)\n",
        flood.answers.size());
    std::printf("most answers in 0.9 s       %d in all (bound %d), %d to one address (bound %d); in 1 s as read: %d\n",
        most, DiscoveryResponder::kMaxAnswers, mostToOne, DiscoveryResponder::kMaxPerSource, mostInSecond);
    std::printf("largest answer              %lld bytes (query %lld)\n", qlonglong(largest),
        qlonglong(discovery::kQuerySize));
    std::printf("resident memory             %lld KiB at 0.5 s, %lld KiB at %.1f s (%+lld KiB)\n", rssStart, rssMiddle,
        (kFloodMs - 500) / 1000.0, growthKiB);
    std::printf("worst late 10 ms timer      %lld ms\n", worstLateMs);
    std::printf("player joined, greeted in   %lld ms\n", greetedAfterMs);

    const bool ok = most <= DiscoveryResponder::kMaxAnswers && mostToOne <= DiscoveryResponder::kMaxPerSource
        && largest <= discovery::kQuerySize && !flood.answers.empty() && growthKiB < 4096 && worstLateMs < 250
        && greetedAfterMs >= 0;
    std::puts(ok ? "within bounds" : "OUT OF BOUNDS");
    return ok ? 0 : 1;
}
