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
        const std::lock_guard guard(lock);
        if (opener != nullptr)
            QMetaObject::invokeMethod(opener, std::forward<F>(f), Qt::QueuedConnection);
    }
};

class RouterOpener final : public PortOpener {
public:
    explicit RouterOpener(const RouterSettings& settings)
        : settings_(settings)
        , mailbox_(std::make_shared<Mailbox>())
    {
        mailbox_->opener = this;
        giveUp_.setSingleShot(true);
        connect(&giveUp_, &QTimer::timeout, this, [this] { finish(generation_, noAnswer()); });
        renew_.setSingleShot(false);
        connect(&renew_, &QTimer::timeout, this, &RouterOpener::renew);
    }

    ~RouterOpener() override
    {
        close();
        const std::lock_guard guard(mailbox_->lock);
        mailbox_->opener = nullptr;
    }

    void open(quint16 port) override
    {
        close();
        const int generation = ++generation_;
        waiting_ = true;
        giveUp_.start(settings_.giveUpMs);
        const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.giveUpMs);
        std::thread([mailbox = mailbox_, settings = settings_, port, deadline, generation, this] {
            RouterTalkResult result = mapRouterPort(settings, port, deadline);
            mailbox->post([this, generation, result] { arrived(generation, result); });
        }).detach();
    }

    void close() override
    {
        ++generation_; // any answer still on its way is late now
        waiting_ = false;
        giveUp_.stop();
        renew_.stop();
        if (mapping_.via == RouterMapping::Via::None)
            return;
        removeWithin(std::exchange(mapping_, RouterMapping()), kCloseWait);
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
        if (generation != generation_ || !waiting_) {
            // Too late: nobody waits for this forwarding any more, so it must not stay.
            if (result.mapping.via != RouterMapping::Via::None)
                removeWithin(result.mapping, std::chrono::milliseconds(0));
            return;
        }
        mapping_ = result.mapping;
        if (mapping_.via != RouterMapping::Via::None)
            renew_.start(std::max(1, settings_.leaseSeconds) * 500);
        finish(generation, result.answer);
    }

    void finish(int generation, const RouterAnswer& answer)
    {
        if (generation != generation_ || !waiting_)
            return;
        waiting_ = false;
        giveUp_.stop();
        Q_EMIT answered(answer);
    }

    void renew()
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(settings_.giveUpMs);
        std::thread([mapping = mapping_, deadline] { renewRouterMapping(mapping, deadline); }).detach();
    }

    // Takes a forwarding back on a worker, waiting for it at most `wait`; a stuck router is left to it.
    static void removeWithin(const RouterMapping& mapping, std::chrono::milliseconds wait)
    {
        struct Done {
            std::mutex lock;
            std::condition_variable changed;
            bool done = false;
        };
        auto done = std::make_shared<Done>();
        const auto deadline = Clock::now() + std::max(wait, std::chrono::milliseconds(500));
        std::thread([mapping, done, deadline] {
            removeRouterMapping(mapping, deadline);
            const std::lock_guard guard(done->lock);
            done->done = true;
            done->changed.notify_all();
        }).detach();
        std::unique_lock guard(done->lock);
        done->changed.wait_for(guard, wait, [&] { return done->done; });
    }

    const RouterSettings settings_;
    std::shared_ptr<Mailbox> mailbox_;
    QTimer giveUp_;
    QTimer renew_;
    int generation_ = 0;
    bool waiting_ = false;
    RouterMapping mapping_;
};

} // namespace

std::unique_ptr<PortOpener> makeRouterOpener(const RouterSettings& settings)
{
    return std::make_unique<RouterOpener>(settings);
}

std::unique_ptr<PortOpener> makeProgramRouterOpener()
{
    const std::optional<QString> onlyAt = dev_hooks::routerOnlyAt();
    if (!onlyAt)
        return makeRouterOpener(RouterSettings { .search = true });
    if (onlyAt->isEmpty())
        return nullptr;
    return makeRouterOpener(RouterSettings { .descriptionUrl = *onlyAt });
}
