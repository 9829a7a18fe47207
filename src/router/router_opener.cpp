/*
 * Opens a router forwarding without blocking the Qt thread. open() starts a detached worker that
 * runs the blocking router talk and posts its result back through a shared mailbox, while a
 * single-shot timer answers NoRouter if the worker is too slow. A generation counter, bumped by
 * each open() and close(), lets only the newest request emit answered(), and only once; a result
 * that comes late is taken back at the router. While a forwarding stands, a repeating timer renews
 * it, and close() takes it back, waiting for the router at most a second.
 */
#include "router/router_opener.h"

#include "app/dev_hooks.h"

#include "router/router_talk.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// How long close() waits for the router to take a forwarding back: it runs at program end.
constexpr auto kCloseWait = std::chrono::milliseconds(1000);

// What a worker shares with the opener. A worker may outlive the opener (a router that never
// answers): then `opener` is null and its result goes nowhere.
struct Mailbox {
    std::mutex lock;
    QObject* opener = nullptr;

    template <typename F> void post(F&& f)
    {
        // Queues under the lock, so the destructor's clearing of opener cannot happen in the
        // middle of a post; after the clearing, results are dropped.
        const std::lock_guard guard(lock);
        if (opener != nullptr)
            QMetaObject::invokeMethod(opener, std::forward<F>(f), Qt::QueuedConnection);
    }
};

class RouterOpener final : public PortOpener {
public:
    explicit RouterOpener(const RouterSettings& settings)
        : m_settings(settings)
        , m_mailbox(std::make_shared<Mailbox>())
    {
        m_mailbox->opener = this;
        m_giveUp.setSingleShot(true);
        // The timer answers with the generation current when it fires; finish() lets through only
        // the first of this and the worker's result.
        connect(&m_giveUp, &QTimer::timeout, this, [this] { finish(m_generation, noAnswer()); });
        m_renew.setSingleShot(false);
        connect(&m_renew, &QTimer::timeout, this, &RouterOpener::renew);
    }

    // close() runs first so a standing forwarding is taken back; then opener is cleared under the
    // lock so no worker result is posted afterwards.
    ~RouterOpener() override
    {
        close();
        const std::lock_guard guard(m_mailbox->lock);
        m_mailbox->opener = nullptr;
    }

    void open(quint16 port) override
    {
        close();
        // close() has already bumped the generation; bumping again gives this request a number
        // that no earlier worker's result can match.
        const int generation = ++m_generation;
        m_waiting = true;
        m_giveUp.start(m_settings.giveUpMs);
        // The worker gets the same budget as the give-up timer, so its NAT-PMP talk stops about
        // when the timer answers.
        const auto deadline = Clock::now() + std::chrono::milliseconds(m_settings.giveUpMs);
        // The lambda captures this, but it only runs through the mailbox, which drops it once the
        // opener is gone.
        std::thread([mailbox = m_mailbox, settings = m_settings, port, deadline, generation, this] {
            RouterTalkResult result = mapRouterPort(settings, port, deadline);
            mailbox->post([this, generation, result] { arrived(generation, result); });
        }).detach();
    }

    void close() override
    {
        ++m_generation; // any answer still on its way is late now
        m_waiting = false;
        m_giveUp.stop();
        m_renew.stop();
        if (m_mapping.via == RouterMapping::Via::None)
            return;
        removeWithin(std::exchange(m_mapping, RouterMapping()), kCloseWait);
    }

private:
    static RouterAnswer noAnswer()
    {
        RouterAnswer answer;
        answer.outcome = RouterAnswer::Outcome::NoRouter;
        return answer;
    }

    void arrived(int generation, const RouterTalkResult& result)
    {
        if (generation != m_generation || !m_waiting) {
            // Too late: nobody waits for this forwarding any more, so it must not stay.
            if (result.mapping.via != RouterMapping::Via::None)
                removeWithin(result.mapping, std::chrono::milliseconds(0));
            return;
        }
        m_mapping = result.mapping;
        if (m_mapping.via != RouterMapping::Via::None)
            m_renew.start(std::max(1, m_settings.leaseSeconds) * 500);
        finish(generation, result.answer);
    }

    void finish(int generation, const RouterAnswer& answer)
    {
        // Both the timer and the worker reach this point; m_waiting lets only the first emit, so
        // one open() yields at most one answered().
        if (generation != m_generation || !m_waiting)
            return;
        m_waiting = false;
        m_giveUp.stop();
        Q_EMIT answered(answer);
    }

    void renew()
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(m_settings.giveUpMs);
        // The worker gets a copy of the mapping. Its result is not looked at, so a refused renewal
        // changes nothing here.
        std::thread([mapping = m_mapping, deadline] { renewRouterMapping(mapping, deadline); }).detach();
    }

    // Takes a forwarding back on a worker, waiting for it at most `wait`; a stuck router is left to it.
    static void removeWithin(const RouterMapping& mapping, std::chrono::milliseconds wait)
    {
        struct Done {
            std::mutex lock;
            std::condition_variable changed;
            bool done = false;
        };
        // Shared with the worker, so it can still mark itself done after this function has
        // returned.
        auto done = std::make_shared<Done>();
        // The worker always gets at least 500 ms with the router, even when the caller waits 0 ms,
        // as arrived() does.
        const auto deadline = Clock::now() + std::max(wait, std::chrono::milliseconds(500));
        std::thread([mapping, done, deadline] {
            removeRouterMapping(mapping, deadline);
            const std::lock_guard guard(done->lock);
            done->done = true;
            done->changed.notify_all();
        }).detach();
        std::unique_lock guard(done->lock);
        // Returns when the worker is done or when wait has passed, whichever comes first; close()
        // passes one second.
        done->changed.wait_for(guard, wait, [&] { return done->done; });
    }

    const RouterSettings m_settings;
    std::shared_ptr<Mailbox> m_mailbox;
    QTimer m_giveUp;
    QTimer m_renew;
    int m_generation = 0;
    bool m_waiting = false;
    RouterMapping m_mapping;
};

} // namespace

std::unique_ptr<PortOpener> makeRouterOpener(const RouterSettings& settings)
{
    return std::make_unique<RouterOpener>(settings);
}

std::unique_ptr<PortOpener> makeProgramRouterOpener()
{
    const std::optional<QString> onlyAt = dev_hooks::routerOnlyAt();
    // A hook that is set but empty means no opener at all. A non-empty hook names the only
    // description URL to ask, with no search; with no hook the program searches.
    if (onlyAt && onlyAt->isEmpty())
        return nullptr;
    RouterSettings settings;
    settings.search = !onlyAt;
    settings.descriptionUrl = onlyAt.value_or(QString());
    return makeRouterOpener(settings);
}
