#include "ui/screen_flow.h"

#include "app/game.h"
#include "app/game_settings.h"
#include "app/link.h"

#include "cards/frm_cards_screen.h"
#include "lobby/frm_connect.h"
#include "lobby/frm_connect_screen.h"
#include "match/frm_bust_screen.h"
#include "match/frm_end_match_screen.h"
#include "match/frm_main_screen.h"
#include "match/frm_waiting_screen.h"
#include "match/match.h"
#include "profile/frm_player_screen.h"
#include "profile/frm_splash_screen.h"
#include "ui/window_place.h"
#include "ui/help_buttons.h"
#include "ui/settings_window.h"
#include "wager/frm_wager_screen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

ScreenFlow::ScreenFlow(Game& game, QObject* parent)
    : QObject(parent)
    , m_game(game)
{
    setFactory(Screen::Splash, [](Game& g) { return new FrmSplashScreen(g); });
    setFactory(Screen::Player, [](Game& g) { return new FrmPlayerScreen(g); });
    setFactory(Screen::Connect,
        [](Game& g) -> QWidget* { return g.link().lobby() ? new FrmConnectScreen(g, *g.link().lobby()) : nullptr; });
    // The match's screens exist only while there is a match, and only once it has loaded their models.
    setFactory(Screen::Cards, [](Game& g) -> QWidget* {
        FrmCards* cards = g.currentMatch() ? g.currentMatch()->cards() : nullptr;
        return cards ? new FrmCardsScreen(g, *cards) : nullptr;
    });
    // The wager is a box inside the deck window: it moves and goes with it.
    setFactory(Screen::Wager, [this](Game& g) -> QWidget* {
        FrmWager* wager = g.currentMatch() ? g.currentMatch()->wager() : nullptr;
        return wager ? new FrmWagerScreen(g, *wager, widget(Screen::Cards)) : nullptr;
    });
    setFactory(Screen::Main, [](Game& g) -> QWidget* {
        Match* match = g.currentMatch();
        return match ? new FrmMainScreen(g, match->table()) : nullptr;
    });
    // The screens over the table belong to its window, so they stay in front of it.
    setFactory(Screen::Waiting, [this](Game& g) -> QWidget* { return new FrmWaitingScreen(g, widget(Screen::Main)); });
    setFactory(Screen::Bust, [this](Game& g) -> QWidget* {
        FrmBust* bust = g.currentMatch() ? g.currentMatch()->bust() : nullptr;
        return bust ? new FrmBustScreen(g, *bust, widget(Screen::Main)) : nullptr;
    });
    setFactory(Screen::EndMatch, [this](Game& g) -> QWidget* {
        FrmEndMatch* end = g.currentMatch() ? g.currentMatch()->endMatch() : nullptr;
        return end ? new FrmEndMatchScreen(*end, widget(Screen::Main)) : nullptr;
    });
    qApp->installEventFilter(new HelpKey(m_game, this));
    connect(&m_game, &Game::screenVisibilityChanged, this, &ScreenFlow::onVisibilityChanged);
    connect(&m_game, &Game::screenUnloaded, this, &ScreenFlow::unload);
}

ScreenFlow::~ScreenFlow()
{
    for (auto& [screen, widget] : m_widgets) {
        if (widget)
            keepPlace(screen, *widget);
        delete widget.data();
    }
}

void ScreenFlow::setFactory(Screen screen, Factory factory)
{
    m_factories[screen] = std::move(factory);
}

QWidget* ScreenFlow::widget(Screen screen) const
{
    const auto found = m_widgets.find(screen);
    return found == m_widgets.end() ? nullptr : found->second.data();
}

void ScreenFlow::unload(Screen screen)
{
    const auto found = m_widgets.find(screen);
    if (found == m_widgets.end())
        return;
    // The widget may be the sender of the event that ended its screen.
    if (found->second) {
        keepPlace(screen, *found->second);
        found->second->deleteLater();
    }
    m_widgets.erase(found);
}

QString ScreenFlow::placeKey(Screen screen)
{
    switch (screen) {
    case Screen::Player:
        return QStringLiteral("Window/setup");
    case Screen::Connect:
        return QStringLiteral("Window/lobby");
    case Screen::Cards:
        return QStringLiteral("Window/deck");
    case Screen::Main:
        return QStringLiteral("Window/table");
    default:
        // The start screen, and the boxes that open over another window.
        return {};
    }
}

void ScreenFlow::keepPlace(Screen screen, const QWidget& window)
{
    const QString key = placeKey(screen);
    // A maximised or full-screen window keeps the place it had before.
    if (key.isEmpty() || !window.isWindow() || window.isMaximized() || window.isFullScreen())
        return;
    // Losing a window's place is no reason to trouble the player: a failed write is let go.
    static_cast<void>(m_game.settings().setValue(key, window_place::toText(QRect(window.pos(), window.size()))));
}

bool ScreenFlow::restorePlace(Screen screen, QWidget& window)
{
    const QString key = placeKey(screen);
    if (key.isEmpty() || !window.isWindow())
        return false;
    const std::optional<QRect> saved = window_place::fromText(m_game.settings().value(key, QString()));
    if (!saved)
        return false;
    const QScreen* desktop = QGuiApplication::screenAt(saved->center());
    if (!desktop)
        desktop = QGuiApplication::primaryScreen();
    if (!desktop)
        return false;
    const QRect place = window_place::clamped(*saved, desktop->availableGeometry(), window.minimumSize());
    window.resize(place.size());
    window.move(place.topLeft());
    return true;
}

void ScreenFlow::centre(QWidget& window)
{
    // A box inside another window places itself there.
    if (!window.isWindow())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window.adjustSize();
    QRect frame(QPoint(), window.size());
    // A screen over another window opens in the middle of that window.
    const QWidget* owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    frame.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : screen->availableGeometry().center());
    window.move(frame.topLeft());
}

void ScreenFlow::onVisibilityChanged(Screen screen, bool shown)
{
    QWidget* existing = widget(screen);
    if (!shown) {
        if (existing) {
            keepPlace(screen, *existing);
            existing->hide();
        }
        return;
    }
    if (!existing) {
        const auto factory = m_factories.find(screen);
        if (factory == m_factories.end())
            return;
        existing = factory->second(m_game);
        if (!existing)
            return;
        m_widgets[screen] = existing;
        if (!restorePlace(screen, *existing))
            centre(*existing);
    }
    // The screens over another window follow it; the game's own windows take the full screen when asked.
    if (!existing->parentWidget() && game_settings::fullScreen(m_game.settings()))
        SettingsWindow::applyWindowMode(*existing, true);
    else
        existing->show();
    existing->raise();
    existing->activateWindow();
}
