// Windows come back where the player left them: the kept text read back, a kept place
// moved and shrunk onto the desktop, and the lobby restored through the screen flow, with
// a damaged or off-desktop value falling back to a safe place.

#include "app/game.h"
#include "app/link.h"
#include "fake_platform.h"
#include "profile/frm_player.h"
#include "ui/colours.h"
#include "ui/screen_flow.h"
#include "ui/window_place.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <optional>

// Registers std::optional<QRect> with Qt's meta-type system so QTest can hold it in a data column
// and QFETCH can read it back.
Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {

// A game on its lobby, hosting as Ann.
struct LobbyGame {
    LobbyGame()
        : game([this] {
            Platform taken = platform.take();
            // The fake platform is taken and given the port freePort returns before Game is built
            // from it.
            taken.port = freePort();
            return taken;
        }())
        , flow(game)
    {
        // The Connect screen is reached as a player reaches it: show the Player screen, enter a
        // name, press continue.
        game.showScreen(Screen::Player);
        game.player().setPlayerName("Ann");
        game.player().cmdcontinue_Click();
    }

    // This can be null while the Connect screen is not loaded, so each caller checks the pointer
    // before using it.
    QWidget* lobby() const { return flow.widget(Screen::Connect); }
    // The lobby window made anew, as the next time it is shown or the next run makes it.
    QWidget* reopenLobby()
    {
        // Hiding before unloading is what leaves the last place in the settings, as
        // lobbyComesBackWhereLeft checks; the later show then builds a new widget that reads it.
        game.hideScreen(Screen::Connect);
        flow.unload(Screen::Connect);
        game.showScreen(Screen::Connect);
        return lobby();
    }

    // Members are built in this order, so platform exists when game's initializer takes it, and
    // game exists when flow is given it.
    TestPlatform platform;
    Game game;
    ScreenFlow flow;
};

// The available geometry leaves out panels and taskbars, so expected places stay within the usable
// area.
QRect desktop() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// pos() is the frame's corner and size() the inner size, the same pair that move() and resize()
// set.
QRect placeOf(const QWidget& window) { return { window.pos(), window.size() }; }

} // namespace

class TestWindowPlace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { colours::applyLook(*qApp); }
    void readsKeptText_data();
    void readsKeptText();
    void clampsOntoTheDesktop_data();
    void clampsOntoTheDesktop();
    void lobbyComesBackWhereLeft();
    void keptValueRestoredSafely_data();
    void keptValueRestoredSafely();
};

void TestWindowPlace::readsKeptText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QRect>>("place");
    // Each row's expected place is either an accepted rectangle or an empty optional, meaning the
    // text is rejected.
    QTest::newRow("kept") << "40,30,500,360" << std::optional(QRect(40, 30, 500, 360));
    QTest::newRow("blanks around numbers") << " -8 , 0,500 ,360 " << std::optional(QRect(-8, 0, 500, 360));
    QTest::newRow("empty") << "" << std::optional<QRect>();
    QTest::newRow("three numbers") << "40,30,500" << std::optional<QRect>();
    QTest::newRow("five numbers") << "40,30,500,360,1" << std::optional<QRect>();
    QTest::newRow("words") << "left,top,wide,high" << std::optional<QRect>();
    QTest::newRow("fractions") << "40.5,30,500,360" << std::optional<QRect>();
    QTest::newRow("no width") << "40,30,0,360" << std::optional<QRect>();
    QTest::newRow("negative height") << "40,30,500,-360" << std::optional<QRect>();
    // 2147483000 plus a width of 500 would pass the int maximum of 2147483647, so this place is
    // refused.
    QTest::newRow("beyond any desktop") << "2147483000,30,500,360" << std::optional<QRect>();
    QTest::newRow("lowest int") << "-2147483648,30,500,360" << std::optional<QRect>();
    // Only four comma-separated integers are read, not the text QSettings writes for a QRect.
    QTest::newRow("QRect from QSettings") << "@Rect(40 30 500 360)" << std::optional<QRect>();
}

void TestWindowPlace::readsKeptText()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QRect>, place);
    QCOMPARE(window_place::fromText(text), place);
    // Every accepted place must survive toText followed by fromText unchanged.
    if (place)
        QCOMPARE(window_place::fromText(window_place::toText(*place)), place);
}

void TestWindowPlace::clampsOntoTheDesktop_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QRect>("placed");
    // A desktop of 1024 x 738 below a 30 px panel: x 0..1023, y 30..767.
    QTest::newRow("inside stays") << QRect(40, 60, 500, 360) << QSize(300, 200) << QRect(40, 60, 500, 360);
    // The right edge is pulled to the desktop's: 1024 - 500 = 524.
    QTest::newRow("off the right") << QRect(3000, 60, 500, 360) << QSize(300, 200) << QRect(524, 60, 500, 360);
    QTest::newRow("half off the left") << QRect(-250, 60, 500, 360) << QSize(300, 200) << QRect(0, 60, 500, 360);
    QTest::newRow("under the panel") << QRect(40, 0, 500, 360) << QSize(300, 200) << QRect(40, 30, 500, 360);
    // The bottom edge is pulled to the desktop's: 30 + 738 - 360 = 408.
    QTest::newRow("below the bottom") << QRect(40, 900, 500, 360) << QSize(300, 200) << QRect(40, 408, 500, 360);
    QTest::newRow("bigger than the desktop")
        << QRect(-100, -100, 3000, 2000) << QSize(300, 200) << QRect(0, 30, 1024, 738);
    // The minimum outranks fitting: the width stays 1100 and x goes to 0, so the window overhangs
    // the right edge.
    QTest::newRow("minimum wider than the desktop")
        << QRect(200, 60, 500, 360) << QSize(1100, 200) << QRect(0, 60, 1100, 360);
    // The size grows to the minimum while the top-left corner stays put.
    QTest::newRow("smaller than its minimum") << QRect(40, 60, 100, 80) << QSize(300, 200) << QRect(40, 60, 300, 200);
}

void TestWindowPlace::clampsOntoTheDesktop()
{
    QFETCH(QRect, saved);
    QFETCH(QSize, minimum);
    QFETCH(QRect, placed);
    // A fixed desktop is passed so the expected rectangles do not depend on the test machine's
    // screen.
    QCOMPARE(window_place::clamped(saved, QRect(0, 30, 1024, 738), minimum), placed);
}

// Moved and resized, the lobby comes back there when it is made again (as in the next run).
void TestWindowPlace::lobbyComesBackWhereLeft()
{
    LobbyGame g;
    QWidget* lobby = g.lobby();
    QVERIFY(lobby && QTest::qWaitForWindowExposed(lobby));
    // The offset from the desktop's corner keeps the place inside the usable area on any screen.
    const QRect moved(desktop().topLeft() + QPoint(23, 17), QSize(470, 345));
    lobby->resize(moved.size());
    lobby->move(moved.topLeft());
    // This confirms the window manager honoured the move before the restore is tested.
    QCOMPARE(placeOf(*lobby), moved);

    lobby = g.reopenLobby();
    QVERIFY(lobby && QTest::qWaitForWindowExposed(lobby));
    QCOMPARE(g.game.settings().value(QStringLiteral("Window/lobby"), QString()), window_place::toText(moved));
    QCOMPARE(placeOf(*lobby), moved);
}

void TestWindowPlace::keptValueRestoredSafely_data()
{
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QRect>("placed"); // empty: in the middle of the desktop, as when nothing is kept
    const QRect d = desktop();
    QTest::newRow("kept") << window_place::toText(QRect(d.topLeft() + QPoint(30, 20), QSize(450, 330)))
                          << QRect(d.topLeft() + QPoint(30, 20), QSize(450, 330));
    QTest::newRow("off the desktop") << window_place::toText(QRect(d.right() + 2000, d.bottom() + 900, 450, 330))
                                     << QRect(d.right() + 1 - 450, d.bottom() + 1 - 330, 450, 330);
    QTest::newRow("garbage") << "\x01\x02 not a place" << QRect();
    QTest::newRow("no size") << "10,10,0,0" << QRect();
}

void TestWindowPlace::keptValueRestoredSafely()
{
    QFETCH(QString, kept);
    QFETCH(QRect, placed);
    LobbyGame g;
    g.game.hideScreen(Screen::Connect);
    g.flow.unload(Screen::Connect);
    // The value is written after the unload and before the show, so the newly made lobby reads it.
    QVERIFY(g.game.settings().setValue(QStringLiteral("Window/lobby"), kept));
    g.game.showScreen(Screen::Connect);
    QWidget* lobby = g.lobby();
    QVERIFY(lobby && QTest::qWaitForWindowExposed(lobby));
    if (placed.isEmpty())
        QVERIFY((placeOf(*lobby).center() - desktop().center()).manhattanLength() <= 1);
    else
        QCOMPARE(placeOf(*lobby), placed);
    // Whichever path is taken, the window must lie wholly on the desktop.
    QVERIFY(desktop().contains(placeOf(*lobby)));
}

// QTEST_MAIN creates the QApplication, and the moc include supplies the Q_OBJECT code for this
// .cpp class.
QTEST_MAIN(TestWindowPlace)
#include "test_window_place.moc"
