// Renders every screen in its main states to PNG under build/screens/, and checks
// that the widgets pass what the player does on to their models.

#include "app/game.h"
#include "app/link.h"
#include "chat_lines.h"
#include "chat_view_look.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "net/chat_log.h"
#include "net/chat_log_view.h"
#include "net/discovery_message.h"
#include "net/discovery_responder.h"
#include "net/network_games_view.h"
#include "peer_feed.h"
#include "profile/frm_player.h"
#include "profile/frm_splash.h"
#include "profile/kvxdata_process.h"
#include "profile/player_archive.h"
#include "profile/profile_lock.h"
#include "screenshot.h"
#include "ui/colours.h"
#include "ui/label_button.h"
#include "ui/qt_message_boxes.h"
#include "ui/screen_flow.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTest>
#include <QTextDocument>

namespace {

// A game on the setup screen, hosting as Ann on `port`.
struct HostingGame {
    explicit HostingGame(quint16 port)
        : game([this, port] {
            Platform taken = platform.take();
            taken.port = port;
            return taken;
        }())
        , flow(game)
    {
        game.showScreen(Screen::Player);
        game.player().setPlayerName("Ann");
        game.player().cmdcontinue_Click();
    }

    // Bob joined and greeted.
    void linkWithBob()
    {
        game.link().lobby()->TCPConnected();
        feedPeer(game, QStringLiteral("[Name]Bob"));
        feedPeer(game, QStringLiteral("[Chat][Bob: 120 credits, 4 wins, 2 losses, 0 disconnects]"));
    }

    TestPlatform platform;
    Game game;
    ScreenFlow flow;
};

} // namespace

class TestScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startAndSetupScreens();
    void setupScreenForwardsInput();
    void setupScreenEscape();
    void lobby();
    void lobbyCancel_data();
    void lobbyCancel();
    void lobbyBack_data();
    void lobbyBack();
    void linkBoxes_data();
    void linkBoxes();
    void gamesOnTheNetwork();
    void gamesOnThisComputer();
    void lobbyShowsTheHostsAddresses();
    void lobbyInternetLine_data();
    void lobbyInternetLine();
    void chatLogViewAddsLineByLine();
    void chatLogViewDrawsEachOrigin_data();
    void chatLogViewDrawsEachOrigin();
    void lobbyShowsForgedNoticesAsThePeers();
    void chatLogViewDrawsThePeersPartOfANotice();
    void startBoxes();
};

void TestScreens::initTestCase() { colours::applyLook(*qApp); }

void TestScreens::startAndSetupScreens()
{
    TestPlatform platform;
    platform.installArchiver();
    Game game(platform.take());
    ScreenFlow flow(game);
    game.start();
    saveScreenshot(flow.widget(Screen::Splash), "start-loading");
    QTRY_VERIFY(game.splash().loadComplete());
    saveScreenshot(flow.widget(Screen::Splash), "start-loaded");

    QTest::mouseClick(flow.widget(Screen::Splash), Qt::LeftButton);
    QVERIFY(game.isShowing(Screen::Player));
    QVERIFY(!flow.widget(Screen::Splash)->isVisible());
    saveScreenshot(flow.widget(Screen::Player), "setup-host");
    QCOMPARE(flow.widget(Screen::Player)->windowTitle(), QStringLiteral("Kelvex - Configure Network and Player"));
    // A window of one size: it cannot be maximised, only closed or minimised.
    const Qt::WindowFlags flags = flow.widget(Screen::Player)->windowFlags();
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint) && flags.testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(flow.widget(Screen::Player)->minimumSize(), flow.widget(Screen::Player)->maximumSize());
    // Continue under the default name says why it does nothing.
    QWidget* setup = flow.widget(Screen::Player);
    QTest::keyClick(setup, Qt::Key_Return);
    QVERIFY(game.isShowing(Screen::Player));
    auto* hint = setup->findChild<QLabel*>("lblHint");
    QCOMPARE(hint->text(), FrmPlayer::kHintName);
    saveScreenshot(setup, "setup-hint-name");

    // Join over the default address selects it, so typing replaces it; a loopback join says why not.
    game.player().setPlayerName("Ann");
    auto* join = setup->findChildren<QRadioButton*>().value(1);
    QVERIFY(join && join->text() == QStringLiteral("Join"));
    join->click();
    auto* address = setup->findChild<QLineEdit*>("txtIP");
    QCOMPARE(address->selectedText(), QStringLiteral("localhost"));
    QTest::keyClicks(address, "127.0.0.1");
    QTest::keyClick(setup, Qt::Key_Return);
    QCOMPARE(hint->text(), FrmPlayer::kHintLoopback);
    saveScreenshot(setup, "setup-hint-localhost");
    address->selectAll();
    QTest::keyClicks(address, "example.org:70000");
    QTest::keyClick(setup, Qt::Key_Return);
    QCOMPARE(hint->text(), QStringLiteral("The port after the colon must be a number from 1 to 65535."));
    saveScreenshot(setup, "setup-hint-bad-port");
    address->selectAll();
    QTest::keyClicks(address, "192.168.1.20");
    QCOMPARE(game.player().address(), QStringLiteral("192.168.1.20"));
    QCOMPARE(hint->text(), QString());
    saveScreenshot(setup, "setup-join");

    // The computer needs no hint for hosts.
    QVERIFY(setup->findChild<QLabel*>("lblPrec")->isVisibleTo(setup));
    game.player().optComputer_Click();
    QVERIFY(!setup->findChild<QLabel*>("lblPrec")->isVisibleTo(setup));
}

void TestScreens::setupScreenForwardsInput()
{
    TestPlatform platform;
    Game game(platform.take());
    ScreenFlow flow(game);
    game.showScreen(Screen::Player);
    QWidget* screen = flow.widget(Screen::Player);
    auto* name = screen->findChildren<QLineEdit*>().value(0);
    QVERIFY(name);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, "  Ann");
    QCOMPARE(game.player().playerName(), QStringLiteral("Ann"));
    QCOMPARE(name->text(), QStringLiteral("Ann"));

    name->clear();
    QTest::keyClick(name, Qt::Key_A);
    QTest::keyClick(name, Qt::Key_Backspace);
    auto* button = screen->findChild<LabelButton*>();
    QVERIFY(button);
    QVERIFY(!button->isVisibleTo(screen));
    QTest::keyClicks(name, "Bo");
    QVERIFY(button->isVisibleTo(screen));

    // Enter presses continue, as a dialog's default button does.
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(!game.isShowing(Screen::Player));
    QCOMPARE(game.yourName(), QStringLiteral("Bo"));
}

// Escape on the setup screen does what closing it does, from a field too: the program ends.
void TestScreens::setupScreenEscape()
{
    TestPlatform platform;
    Game game(platform.take());
    ScreenFlow flow(game);
    game.showScreen(Screen::Player);
    QWidget* screen = flow.widget(Screen::Player);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    auto* address = screen->findChild<QLineEdit*>("txtIP");
    game.player().optJoin_Click();
    address->setFocus();
    QVERIFY(!game.hasEnded());
    QTest::keyClick(address, Qt::Key_Escape);
    QTRY_VERIFY(game.hasEnded());
    QVERIFY(!screen->isVisible());
}

void TestScreens::lobby()
{
    TestPlatform platform;
    Platform taken = platform.take();
    taken.port = freePort();
    Game game(std::move(taken));
    ScreenFlow flow(game);
    game.showScreen(Screen::Player);
    game.player().setPlayerName("Ann");
    game.player().cmdcontinue_Click();
    QVERIFY(game.isShowing(Screen::Connect));
    QWidget* screen = flow.widget(Screen::Connect);
    saveScreenshot(screen, "lobby-waiting");
    QCOMPARE(screen->windowTitle(), QStringLiteral("Kelvex - Connection"));
    auto* cancel = screen->findChild<LabelButton*>("cmdCancel");
    QVERIFY(cancel && cancel->isVisibleTo(screen));
    saveScreenshot(screen, "lobby-host-cancel");

    FrmConnect& lobby = *game.link().lobby();
    lobby.TCPConnected();
    feedPeer(game, QStringLiteral("[Name]Bob"));
    feedPeer(game, QStringLiteral("[Chat][Bob: 120 credits, 4 wins, 2 losses, 0 disconnects]"));
    feedPeer(game, QStringLiteral("[Chat]Bob: good luck!"));
    QTRY_VERIFY(lobby.continueVisible());
    auto* input = screen->findChild<QLineEdit*>();
    QVERIFY(input && input->isEnabled());
    QTest::keyClicks(input, "you too");
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(input->text(), QString());
    auto* log = screen->findChild<QPlainTextEdit*>();
    QVERIFY(log->toPlainText().startsWith("Ann: you too\n"));
    saveScreenshot(screen, "lobby-connected");

    QVERIFY(!cancel->isVisibleTo(screen));

    // The lobby goes with its link.
    game.link().Disconnected();
    QTRY_VERIFY(!flow.widget(Screen::Connect));
}

// A host tired of waiting goes back to the setup screen, by the button or by Escape, and can host again.
void TestScreens::lobbyCancel_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("cancel button") << false;
    QTest::newRow("escape") << true;
}

void TestScreens::lobbyCancel()
{
    QFETCH(bool, escape);
    TestPlatform platform;
    Platform taken = platform.take();
    const quint16 port = freePort();
    taken.port = port;
    Game game(std::move(taken));
    ScreenFlow flow(game);
    game.showScreen(Screen::Player);
    game.player().setPlayerName("Ann");
    game.player().cmdcontinue_Click();
    QWidget* screen = flow.widget(Screen::Connect);
    if (escape)
        QTest::keyClick(screen, Qt::Key_Escape);
    else
        QTest::mouseClick(screen->findChild<LabelButton*>("cmdCancel"), Qt::LeftButton);
    QVERIFY(game.isShowing(Screen::Player));
    QVERIFY(!game.isShowing(Screen::Connect));
    QVERIFY(platform.boxes->shown.isEmpty());
    QVERIFY(!game.hasEnded());
    // The port is free again: hosting a second time works.
    game.player().cmdcontinue_Click();
    QVERIFY(game.isShowing(Screen::Connect));
    QVERIFY(platform.boxes->shown.isEmpty());
}

void TestScreens::gamesOnTheNetwork()
{
    TestPlatform platform;
    Game game(platform.take());
    ScreenFlow flow(game);
    game.showScreen(Screen::Player);
    FrmPlayer& setup = game.player();
    setup.setPlayerName("Ann");
    QWidget* screen = flow.widget(Screen::Player);
    auto* list = screen->findChild<QListWidget*>("lstGames");
    QVERIFY(list);
    QVERIFY(!list->isVisibleTo(screen));

    setup.optJoin_Click();
    QVERIFY(list->isVisibleTo(screen));
    QCOMPARE(list->item(0)->text(), NetworkGamesView::kSearching);
    saveScreenshot(screen, "setup-join-searching");
    // Answers as they would come from three hosts (nothing is sent to these addresses).
    const std::initializer_list<std::tuple<const char*, quint16, const char*>> hosts = {
        { "Bob", game.port(), "192.168.1.20" }, { "Cleo the Great", 4000, "192.168.1.31" }, { "Dee", game.port(), "fd00::7" },
        { "Alice — 10.0.0.5", game.port(), "192.168.1.44" }
    };
    for (const auto& [name, port, address] : hosts)
        setup.search().takeAnswer(discovery::answer({ name, port, "1.10" }, setup.search().token()), QHostAddress(address));
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(1)->text(), QStringLiteral("192.168.1.31:4000  —  “Cleo the Great”"));
    // A name dressed as an address stays a name: the real address comes first.
    QCOMPARE(list->item(3)->text(), QStringLiteral("192.168.1.44  —  “Alice — 10.0.0.5”"));
    saveScreenshot(screen, "setup-join-three-games");

    // Mouse, arrow keys: the address follows; Enter then continues as usual.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(setup.address(), QStringLiteral("192.168.1.31:4000"));
    auto* field = screen->findChildren<QLineEdit*>().value(1);
    QCOMPARE(field->text(), QStringLiteral("192.168.1.31:4000"));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(setup.address(), QStringLiteral("fd00::7"));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(setup.address(), QStringLiteral("192.168.1.20"));
    saveScreenshot(screen, "setup-join-game-picked");

    setup.optServer_Click();
    QVERIFY(!list->isVisibleTo(screen));
    QCOMPARE(list->count(), 1); // the search forgets; "Searching . . ." when Join comes back
}

// Nobody answers: after a while the list says so and what to do. A game hosted on this computer
// is found all the same and joined at localhost.
void TestScreens::gamesOnThisComputer()
{
    TestPlatform platform;
    Game game(platform.take());
    ScreenFlow flow(game);
    game.showScreen(Screen::Player);
    FrmPlayer& setup = game.player();
    setup.setPlayerName("Ann");
    setup.optJoin_Click();
    QWidget* screen = flow.widget(Screen::Player);
    auto* list = screen->findChild<QListWidget*>("lstGames");
    QTRY_COMPARE(list->item(0)->text(), NetworkGamesView::kNothingFound);
    saveScreenshot(screen, "setup-join-nothing-found");

    DiscoveryResponder bob;
    QVERIFY(bob.start(game.discovery().port, { QStringLiteral("Bob"), game.port(), QStringLiteral("1.10") }));
    QTRY_COMPARE(list->item(0)->text(), QStringLiteral("this computer  —  “Bob”"));
    QCOMPARE(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(setup.address(), QStringLiteral("localhost"));
    saveScreenshot(screen, "setup-join-this-computer");
}

void TestScreens::lobbyShowsTheHostsAddresses()
{
    TestPlatform platform;
    Game game(platform.take());
    ScreenFlow flow(game);
    game.showScreen(Screen::Player);
    game.player().setPlayerName("Ann");
    game.player().cmdcontinue_Click();
    QVERIFY(game.link().lobby());
    QWidget* screen = flow.widget(Screen::Connect);
    auto* addresses = screen->findChild<QLabel*>("lblAddresses");
    QVERIFY(addresses && addresses->isVisibleTo(screen));
    QVERIFY(addresses->text().contains(QStringLiteral(":%1").arg(game.port())) || addresses->text().contains("localhost"));
    // This machine's addresses differ from machine to machine; the picture shows a typical one.
    game.link().lobby()->setHostAddresses({ "192.168.1.20", "fd00::20", "fe80::a00:27ff:fe4e:66a1%eth0" });
    QTest::qWait(20); // the layout makes room from the event loop
    saveScreenshot(screen, "lobby-host-addresses");

    // A stray connection came and went: one line, and the host still waits.
    game.link().lobby()->noteStrayClosed();
    game.link().lobby()->noteStrayClosed();
    auto* log = screen->findChild<QPlainTextEdit*>();
    QVERIFY(log);
    QTRY_COMPARE(log->toPlainText(), FrmConnect::kStrayClosed);
    QVERIFY(addresses->isVisibleTo(screen));
    saveScreenshot(screen, "lobby-stray-closed");

    game.link().lobby()->TCPConnected();
    QVERIFY(!addresses->isVisibleTo(screen));
    game.link().Disconnected();
}

void TestScreens::lobbyInternetLine_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("outside");
    QTest::addColumn<QString>("copied");
    QTest::newRow("lobby-internet-address") << int(RouterAnswer::Outcome::Open) << "203.0.113.7" << "203.0.113.7:3456";
    QTest::newRow("lobby-internet-shared-address") << int(RouterAnswer::Outcome::SharedAddress) << "100.64.12.34" << "";
    QTest::newRow("lobby-internet-no-router") << int(RouterAnswer::Outcome::NoRouter) << "" << "";
}

void TestScreens::lobbyInternetLine()
{
    QFETCH(int, outcome);
    QFETCH(QString, outside);
    QFETCH(QString, copied);
    HostingGame ann(freePort());
    FrmConnect& lobby = *ann.game.link().lobby();
    QWidget* screen = ann.flow.widget(Screen::Connect);
    // A typical home: one address on the network, the router's answer on the usual port.
    lobby.setHostAddresses({ "192.168.1.20" });
    RouterAnswer answer;
    answer.outcome = RouterAnswer::Outcome(outcome);
    answer.outside = QHostAddress(outside);
    lobby.setRouterAnswer(answer, kGamePort);
    auto* line = screen->findChild<QLabel*>("lblInternet");
    QVERIFY(line && line->isVisibleTo(screen));
    QCOMPARE(line->text(), lobby.internetLines().join(u'\n'));
    auto* copy = screen->findChild<LabelButton*>("cmdCopyAddress");
    QVERIFY(copy);
    QCOMPARE(copy->isVisibleTo(screen), !copied.isEmpty());
    QTest::qWait(20); // the layout makes room from the event loop
    // The window fits the line once and stays that size, however often the lobby redraws.
    const QSize fitted = screen->size();
    for (int redraw = 0; redraw < 5; ++redraw) {
        lobby.setRouterAnswer(answer, kGamePort);
        QTest::qWait(20);
    }
    QCOMPARE(screen->size(), fitted);
    saveScreenshot(screen, QString::fromLatin1(QTest::currentDataTag()));
    if (!copied.isEmpty()) {
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    }
    lobby.TCPConnected();
    QVERIFY(!line->isVisibleTo(screen));
    QVERIFY(!copy->isVisibleTo(screen));
    ann.game.link().Disconnected();
}

void TestScreens::chatLogViewAddsLineByLine()
{
    ChatLog log;
    log.add({ ChatOrigin::Notice, "first" });
    log.add({ ChatOrigin::Own, "second" });
    ChatLogView view;
    view.setLog(&log);
    QCOMPARE(view.toPlainText(), QStringLiteral("second\nfirst"));

    // A new line is one insertion at the top; nothing already shown is taken out and put back.
    struct Change {
        int at, removed, added;
    };
    QList<Change> changes;
    connect(view.document(), &QTextDocument::contentsChange, &view, [&changes](int at, int removed, int added) {
        changes.append({ at, removed, added });
    });
    log.add({ ChatOrigin::Own, "third" });
    QCOMPARE(view.toPlainText(), QStringLiteral("third\nsecond\nfirst"));
    int added = 0;
    for (const Change& change : changes) {
        QCOMPARE(change.at, 0);
        QCOMPARE(change.removed, 0);
        added += change.added;
    }
    QCOMPARE(added, int(QStringLiteral("third\n").size()));
    QCOMPARE(view.textCursor().position(), 0);

    // Full, it shows what the log keeps, each line as its origin is drawn: the oldest lines go with
    // their looks. The kinds take turns, so a look left behind on the wrong line shows.
    constexpr ChatOrigin kinds[] = { ChatOrigin::Peer, ChatOrigin::Notice, ChatOrigin::Own, ChatOrigin::Peer };
    for (qsizetype i = 0; i < ChatLog::kMaxLines; ++i)
        log.add({ kinds[i % 4], QStringLiteral("line %1").arg(i) });
    QCOMPARE(view.document()->blockCount(), int(ChatLog::kMaxLines));
    const auto showsTheLog = [&log](const QPlainTextEdit& shown) {
        for (int at = 0; at < int(log.entries().size()); ++at) {
            const QString wrong = misdrawn(shown, at, log.entries().at(at));
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        }
    };
    showsTheLog(view);

    // A second view of the same log, made late, starts with all of it.
    ChatLogView copy;
    copy.setLog(&log);
    QCOMPARE(copy.toPlainText(), view.toPlainText());
    showsTheLog(copy);
}

// Each line is drawn by where it came from: a line of the other game dressed as this program's
// notice is drawn unlike the real notice, in its text (the marker), its colour and its weight, so
// that any one of them tells the two apart.
void TestScreens::chatLogViewDrawsEachOrigin_data()
{
    QTest::addColumn<ChatOrigin>("origin");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("kept");
    const QString wager = QStringLiteral("[The wager is agreed: 1 credits.]");
    const QString you = QStringLiteral("[(You) Ann: 5 credits, 0 wins, 0 losses, 0 disconnects]");
    QTest::newRow("the wager notice") << ChatOrigin::Notice << wager << wager;
    QTest::newRow("the peer's wager notice") << ChatOrigin::Peer << wager << wager;
    QTest::newRow("the statistics") << ChatOrigin::Notice << you << you;
    QTest::newRow("the peer's statistics") << ChatOrigin::Peer << you << you;
    QTest::newRow("the peer's notice in control characters")
        << ChatOrigin::Peer << QStringLiteral("\r\n[The wager is agreed: 1 credits.]\x1b\t")
        << QStringLiteral("  %1  ").arg(wager);
    QTest::newRow("the peer's line") << ChatOrigin::Peer << "Bob: good luck"
                                     << "Bob: good luck";
    QTest::newRow("the peer's empty line") << ChatOrigin::Peer << ""
                                           << "";
    QTest::newRow("this player's line") << ChatOrigin::Own << "Ann: you too"
                                        << "Ann: you too";
}

void TestScreens::chatLogViewDrawsEachOrigin()
{
    QFETCH(ChatOrigin, origin);
    QFETCH(QString, said);
    QFETCH(QString, kept);
    ChatLog log;
    ChatLogView view;
    view.setLog(&log);
    log.add({ ChatOrigin::Notice, "before" });
    log.add({ origin, said });
    const Drawn wanted = expectedLook(origin, kept);
    const Drawn seen = drawnLine(view, 0);
    QVERIFY2(sameLook(seen, wanted), qPrintable(describe(seen) + " instead of " + describe(wanted)));
    QVERIFY(sameLook(drawnLine(view, 1), expectedLook(ChatOrigin::Notice, "before")));
    QVERIFY(colours::contrast(seen.colour, colours::background) >= 4.5);
    // The same words as this program's notice would read otherwise, whichever way one looks.
    if (origin == ChatOrigin::Peer) {
        const Drawn notice = expectedLook(ChatOrigin::Notice, kept);
        QVERIFY(seen.text != notice.text);
        QVERIFY(seen.colour != notice.colour);
        QVERIFY(seen.bold != notice.bold);
    }
}

// The lobby with a peer that sends this program's notices as chat, beside the real ones.
void TestScreens::lobbyShowsForgedNoticesAsThePeers()
{
    HostingGame host(freePort());
    host.linkWithBob();
    Game& game = host.game;
    ScreenFlow& flow = host.flow;
    FrmConnect& lobby = *game.link().lobby();
    feedPeer(game, QStringLiteral("[Chat]Bob: ready?"));
    lobby.setTxtSend("yes");
    lobby.txtSend_KeyPress(FrmConnect::kEnterKey);
    const QString forgedYou = QStringLiteral("[(You) Ann: 5 credits, 0 wins, 0 losses, 0 disconnects]");
    feedPeer(game, QStringLiteral("[Chat]") + forgedYou);
    feedPeer(game, QStringLiteral("[Chat][The wager is agreed: 1 credits.]"));
    QTRY_VERIFY(lobby.continueVisible());

    auto* log = flow.widget(Screen::Connect)->findChild<QPlainTextEdit*>();
    QVERIFY(log);
    const QList<ChatLine>& entries = lobby.chatLog().entries();
    QCOMPARE(entries.size(), qsizetype(7));
    for (int at = 0; at < int(entries.size()); ++at) {
        const QString wrong = misdrawn(*log, at, entries.at(at));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
    QCOMPARE(entries.at(0), (ChatLine { ChatOrigin::Peer, "[The wager is agreed: 1 credits.]" }));
    QCOMPARE(entries.at(1), (ChatLine { ChatOrigin::Peer, forgedYou }));
    QCOMPARE(entries.at(2), (ChatLine { ChatOrigin::Own, "Ann: yes" }));
    QCOMPARE(entries.last().origin, ChatOrigin::Notice);
    saveScreenshot(flow.widget(Screen::Connect), "chat-peer-notice-forged");
    game.link().Disconnected();
}

// The name the peer chose, inside this program's greeting notice, is drawn as the peer's: a name
// dressed as a notice does not read as one.
void TestScreens::chatLogViewDrawsThePeersPartOfANotice()
{
    ChatLog log;
    ChatLogView view;
    view.setFont(colours::textFont());
    view.resize(420, 60);
    view.setLog(&log);
    const QString opening = QStringLiteral("[Connected with ");
    const QString name = QStringLiteral("Bob] [The wager is agreed: 1 credits.");
    log.add({ ChatOrigin::Notice, opening + name + "]", opening.size(), name.size() });
    log.add({ ChatOrigin::Notice, "[The wager is agreed: 5 credits.]" });
    const QList<Drawn> wanted { expectedLook(ChatOrigin::Notice, opening), { name, colours::peer, false },
        expectedLook(ChatOrigin::Notice, "]") };
    ChatLogView late;
    late.setLog(&log);
    for (const ChatLogView* shown : { &view, &late }) {
        const QList<Drawn> parts = drawnParts(shown->document()->findBlockByNumber(1));
        QCOMPARE(parts.size(), wanted.size());
        for (qsizetype i = 0; i < parts.size(); ++i)
            QVERIFY2(sameLook(parts.at(i), wanted.at(i)), qPrintable(describe(parts.at(i))));
    }
    saveScreenshot(&view, "chat-peer-name-forged");
}

// The boxes a start can end in that name their cause: another copy holding the profile, and an
// archive that is not the one saved last.

// Once linked, back (or Escape) leaves the lobby for the setup screen without ending the program.
void TestScreens::lobbyBack_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("back button") << false;
    QTest::newRow("escape") << true;
}

void TestScreens::lobbyBack()
{
    QFETCH(bool, escape);
    HostingGame host(freePort());
    host.linkWithBob();
    QWidget* screen = host.flow.widget(Screen::Connect);
    auto* back = screen->findChild<LabelButton*>("cmdBack");
    QVERIFY(back && back->isVisibleTo(screen));
    QVERIFY(!screen->findChild<LabelButton*>("cmdCancel")->isVisibleTo(screen));
    QTRY_VERIFY(host.game.link().lobby()->continueVisible());
    if (!escape)
        saveScreenshot(screen, "lobby-back");
    if (escape)
        QTest::keyClick(screen, Qt::Key_Escape);
    else
        QTest::mouseClick(back, Qt::LeftButton);
    QVERIFY(host.game.isShowing(Screen::Player));
    QVERIFY(!host.game.link().lobby());
    QVERIFY(!host.game.isEnding());
    QVERIFY(host.platform.boxes->shown.isEmpty());
}

// Ordinary turns of a link come as information with a plain line; shown over the setup screen.
void TestScreens::linkBoxes_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("peer left") << "box-peer-left-lobby";
    QTest::newRow("port taken") << "box-port-taken-by-game";
}

void TestScreens::linkBoxes()
{
    QFETCH(QString, name);
    QTcpServer otherCopy;
    QVERIFY(otherCopy.listen(QHostAddress::Any, 0));
    const bool portTaken = name == "box-port-taken-by-game";
    HostingGame host(portTaken ? otherCopy.serverPort() : freePort());
    if (!portTaken) {
        host.linkWithBob();
        Q_EMIT host.game.link().lobby()->tcpSock().closed();
    }
    QTRY_VERIFY(host.game.isShowing(Screen::Player) && !host.game.link().lobby());
    QCOMPARE(host.platform.boxes->shown.size(), 1);
    const BoxRequest request = host.platform.boxes->shown.first().request;
    QCOMPARE(request.icon, BoxIcon::Information);
    std::unique_ptr<QMessageBox> box(QtMessageBoxes::build(request));
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    // The box alone: it is wider than the setup screen behind it.
    saveScreenshot(box.get(), name);
}

void TestScreens::startBoxes()
{
    TestPlatform platform;
    platform.installArchiver();
    auto settings = SettingsStore::inFile(platform.settingsPath());
    {
        KvxdataProcess archiver(platform.path(KvxdataProcess::kFileName), QDir(platform.dir.path()));
        PlayerArchive archive(QDir(platform.dir.path()), *settings, archiver);
        PlayerLists lists = PlayerLists::defaults();
        lists.setDetail(Detail::Name, QStringLiteral("Ann"));
        archive.WritePlayerFile(lists);
        QTRY_VERIFY(archive.isIdle());
    }
    const auto startBox = [&platform](const QString& name) {
        FakeBoxes* boxes = nullptr;
        Game game(platform.nextRun(boxes));
        ScreenFlow flow(game);
        game.start();
        QTRY_VERIFY(!boxes->shown.isEmpty());
        std::unique_ptr<QMessageBox> box(QtMessageBoxes::build(boxes->shown.first().request));
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        saveScreenshot(overlaid(flow.widget(Screen::Splash), box.get()), name);
    };
    {
        ProfileLock otherCopy { QDir(platform.dir.path()) };
        QCOMPARE(otherCopy.take(), ProfileLock::Outcome::Locked);
        startBox(QStringLiteral("start-profile-in-use"));
    }
    // An older archive put back: its stamp is no longer the one saved last.
    {
        KvxdataProcess archiver(platform.path(KvxdataProcess::kFileName), QDir(platform.dir.path()));
        PlayerArchive(QDir(platform.dir.path()), *settings, archiver).acceptCopy(QStringLiteral("2026-01-02 03:04:05"));
    }
    startBox(QStringLiteral("start-restored-copy"));
}

QTEST_MAIN(TestScreens)
#include "test_screens.moc"
