/*
 * Developer hooks read from environment variables. They print one-off timestamped marks to stderr
 * and give a port for automatic hosting. They also set a flag that keeps search to this computer
 * and accept a router address only while one of those two is on. hostWhenLoaded clicks through the
 * splash and player screens as Host once loading completes.
 */
#include "app/dev_hooks.h"

#include "app/game.h"
#include "lobby/frm_connect.h"
#include "app/link.h"
#include "net/connection.h"
#include "profile/frm_player.h"
#include "profile/frm_splash.h"

#include <QHostAddress>
#include <QUrl>
#include <QSet>

#include <chrono>
#include <cstdio>

namespace dev_hooks {

void mark(const char* name)
{
    // Read once per run; later changes to the environment are not seen.
    static const bool enabled = qEnvironmentVariableIsSet("KELVEX_DEV_MARKS");
    if (!enabled)
        return;
    // Each name is printed at most once per run.
    static QSet<QByteArray> reached;
    const QByteArray key(name);
    if (reached.contains(key))
        return;
    reached.insert(key);
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "kelvex-mark %s %lld\n", name,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stderr);
}

std::optional<quint16> hostPort()
{
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("KELVEX_DEV_HOST", &ok);
    // A value that is not a number or lies outside 1 to 65535 counts as not set.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

bool searchOnlyThisComputer()
{
    return qEnvironmentVariableIsSet("KELVEX_DEV_THIS_COMPUTER");
}

std::optional<QString> routerOnlyAt()
{
    if (!hostPort() && !searchOnlyThisComputer())
        return std::nullopt;
    const QUrl url(qEnvironmentVariable("KELVEX_DEV_ROUTER"));
    const QHostAddress host(url.host());
    // An empty QString rather than nullopt tells a rejected address apart from none being asked
    // for.
    if (!url.isValid() || url.scheme() != QStringLiteral("http") || !host.isLoopback())
        return QString();
    return url.toString();
}

void hostWhenLoaded(Game& game)
{
    if (!hostPort())
        return;
    FrmSplash& splash = game.splash();
    QObject::connect(&splash, &FrmSplash::changed, &game, [&game, &splash] {
        // The handler runs on every splash change, so it waits for a completed load while the
        // splash is showing.
        if (!splash.loadComplete() || !game.isShowing(Screen::Splash))
            return;
        splash.Continue();
        // Continuing the player screen opens the link through its connection to Link::open.
        game.player().selectRole(Role::Host);
        game.player().cmdcontinue_Click();
        if (FrmConnect* lobby = game.link().lobby()) {
            mark("hosting");
            // Up once the peer has greeted as a game: a connection that has not is only a guest.
            QObject::connect(lobby, &FrmConnect::changed, &game, [lobby, marked = false]() mutable {
                // The marked flag stops this handler after the first time chat is enabled.
                if (marked || !lobby->chatEnabled())
                    return;
                marked = true;
                mark("link-up");
            });
        }
    });
}

} // namespace dev_hooks
