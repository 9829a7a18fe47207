// The match table and the screens over it: screenshots of a match played to its end, and
// checks that clicks and keys on the widgets reach the table model. One game plays; the
// peer's messages go through the real pump and dispatcher.

#include "app/game.h"
#include "app/link.h"
#include "cards/card_pictures.h"
#include "chat_view_look.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "match/frm_bust.h"
#include "match/frm_end_match.h"
#include "match/frm_main.h"
#include "match/frm_main_screen.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "match/table_parts.h"
#include "net/message_pump.h"
#include "net/peer_move_watch.h"
#include "paint_counter.h"
#include "peer_feed.h"
#include "profile/frm_player.h"
#include "proof/forgery.h"
#include "screenshot.h"
#include "table_driver.h"
#include "ui/colours.h"
#include "ui/help_window.h"
#include "ui/label_button.h"
#include "ui/peer_notice_strip.h"
#include "ui/qt_message_boxes.h"
#include "ui/screen_flow.h"
#include "wager/frm_wager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(BoxAnswer)

namespace {

// A style that puts the standard icons on a dialog's buttons, as some desktops' themes do.
class ButtonIconsStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override
    {
        if (hint == QStyle::SH_DialogButtonBox_ButtonsHaveIcons)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A game in a lobby with Bob, holding a match whose table has its hand.
class TableScreens : public TableDriver {
public:
    // `proves`: Bob's game proves its cards (a stake can be offered); otherwise the cards follow `random`.
    explicit TableScreens(const QString& starter = QStringLiteral("0"),
        const QStringList& hand = { "m3", "g2", "p1", "p5" }, double timeScale = 0.05, bool proves = false)
        : platform(timeScale)
    {
        platform.installArchiver();
        random = platform.random;
        Platform taken = platform.take();
        taken.port = freePort();
        game = std::make_unique<Game>(std::move(taken));
        flow = std::make_unique<ScreenFlow>(*game);
        drive(*game, *random);
        game->showScreen(Screen::Player);
        game->player().setPlayerName("Ann");
        game->player().cmdcontinue_Click();
        FrmConnect& lobby = *game->link().lobby();
        lobby.TCPConnected();
        // Through the pump, as a peer greets: the lobby then takes the rest of what is fed.
        feedPeer(*game, QStringLiteral("[Name]Bob"));
        if (proves)
            feedPeer(*game, QStringLiteral("[Fair]1"));
        feedPeer(*game, QStringLiteral("[Chat]Bob: good luck, Ann"));
        game->currentOrNewMatch().setStarter(starterFromText(starter));
        table().setLstYourDeck(hand);
    }

    QWidget* screen(Screen which) const { return flow->widget(which); }
    // The table's window, made the active one so that keys reach it; null when it never became active.
    QWidget* activeTable() const
    {
        QWidget* main = screen(Screen::Main);
        QApplication::setActiveWindow(main);
        return QTest::qWaitForWindowActive(main) ? main : nullptr;
    }
    template <typename W> W* part(const QString& name) const
    {
        return screen(Screen::Main) ? screen(Screen::Main)->findChild<W*>(name) : nullptr;
    }

    // The waiting screen until the peer's "[Play]", then the first set.
    bool firstSet(int firstDeal)
    {
        deals({ firstDeal });
        game->currentOrNewMatch().waiting().startWaiting();
        peer("[Play]");
        return QTest::qWaitFor([this] { return table().setRunning(); }, 5000) && waitDeal();
    }
    TestPlatform platform;
    ScriptedRandom* random = nullptr;
    std::unique_ptr<Game> game;
    std::unique_ptr<ScreenFlow> flow;
};

QString number(CardPlace* place) { return place && place->picture().visible ? place->number().caption : QString(); }

} // namespace

class TestTableScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wholeMatch();
    void handKeysAndClicks();
    void keysWhileTypingGoToTheChat();
    void chatHandsTheKeysBack_data();
    void chatHandsTheKeysBack();
    void chatOnTable();
    void linkTicksRepaintNothing();
    void closingTableQuits_data();
    void closingTableQuits();
    void turnButtonsHover();
    void opponentWhoDoesNotMove();
    void opponentNeverReady();
    void forgedCardEndsTheMatch();
    void helpKeyOnTable();
};

namespace {
// Every line the labels of a screen show.
QStringList shownText(const QWidget& screen)
{
    QStringList lines;
    for (const QLabel* label : screen.findChildren<QLabel*>())
        if (label->isVisibleTo(&screen))
            lines += label->text().split(QLatin1Char('\n'));
    return lines;
}
}

void TestTableScreens::initTestCase() { colours::applyLook(*qApp); }

// A match to three set wins, seen on the table: every screenshot state on the way.
void TestTableScreens::wholeMatch()
{
    TableScreens t;
    FrmMain& table = t.table();
    t.deals({ 7 });
    t.game->currentOrNewMatch().waiting().startWaiting();
    QWidget* main = t.screen(Screen::Main);
    QVERIFY(main && t.screen(Screen::Waiting));
    QVERIFY(t.screen(Screen::Waiting)->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(main->windowTitle(), QStringLiteral("Kelvex"));
    QTest::qWait(20); // the chat box lays its text out once shown
    saveScreenshot(overlaid(main, t.screen(Screen::Waiting)), "waiting");

    t.peer("[Play]");
    QTRY_VERIFY(table.setRunning());
    QVERIFY(!t.screen(Screen::Waiting) || !t.screen(Screen::Waiting)->isVisible());
    QVERIFY(t.waitDeal());
    QCOMPARE(number(t.part<CardPlace>("yourPlay0")), QStringLiteral("7"));
    QCOMPARE(t.part<CardPlace>("yourDeck2")->picture().name, QString(picture::FlipPlus));
    QVERIFY(t.part<FlipToggle>("flip2")->isVisibleTo(main));
    QVERIFY(!t.part<FlipToggle>("flip1")->isVisibleTo(main));

    // Set 1: a hand card, the turn passes both ways, the opponent stands, this player stands higher.
    QTest::mouseDClick(t.part<CardPlace>("yourDeck3"), Qt::LeftButton);
    QCOMPARE(table.lstYourPlay(), QStringList({ "n7", "p1" }));
    QVERIFY(!t.part<CardPlace>("yourDeck3")->picture().visible);
    QTest::keyClick(main, Qt::Key_E);
    QCOMPARE(t.sends().last(), QStringLiteral("[Turn]"));
    t.peer("[Card]n5");
    t.peer("[Hand]p32");
    QVERIFY(t.part<CardPlace>("oppDeck2")->picture().name.isEmpty());
    QVERIFY(t.ownTurn(4));
    QCOMPARE(t.part<QLabel>("lblYourTotal")->text(), QStringLiteral("12"));
    QCOMPARE(t.part<QLabel>("lblOppTotal")->text(), QStringLiteral("8"));
    QVERIFY(t.part<TurnLamp>("shpYourTurn")->lit() && !t.part<TurnLamp>("shpOppTurn")->lit());
    QVERIFY(t.part<LabelButton>("endTurn")->isVisibleTo(main));
    saveScreenshot(main, "table-own-turn");

    QTest::mouseClick(t.part<LabelButton>("endTurn"), Qt::LeftButton);
    QVERIFY(!table.yourTurn());
    t.peer("[Card]n9");
    QVERIFY(!t.part<TurnLamp>("shpYourTurn")->lit() && t.part<TurnLamp>("shpOppTurn")->lit());
    QVERIFY(!t.part<LabelButton>("endTurn")->isVisibleTo(main));
    QVERIFY(t.part<CardPlace>("yourDeck1")->dimmed());
    saveScreenshot(main, "table-opponent-turn");

    t.peer("[Stnd]");
    QVERIFY(t.ownTurn(6));
    QCOMPARE(t.part<CardPlace>("oppPlay0")->picture().name, QString(picture::Grey));
    QCOMPARE(t.part<CardPlace>("oppPlay1")->picture().name, QString(picture::Plus));
    // In words beside the lamps: whose turn it is, and who has stood.
    QCOMPARE(t.part<QLabel>("oppStatus")->text(), QStringLiteral("Stood"));
    QCOMPARE(t.part<QLabel>("yourStatus")->text(), QStringLiteral("Your turn"));
    saveScreenshot(main, "table-stood");
    saveScreenshot(main, "table-stood-label");

    QTest::keyClick(main, Qt::Key_S);
    FrmBust* bust = t.game->currentOrNewMatch().bust();
    QVERIFY(bust);
    QCOMPARE(bust->lblBust(), FrmBust::kWon);
    QWidget* bustScreen = t.screen(Screen::Bust);
    QVERIFY(bustScreen && bustScreen->isVisible());
    QTRY_VERIFY(bust->continueVisible());
    QCOMPARE(t.part<WinMarkers>("yourWins")->lit(), 1);
    QCOMPARE(t.part<WinMarkers>("oppWins")->lit(), 0);
    QCOMPARE(t.part<QLabel>("setScore")->text(), QStringLiteral("sets 0 \u2013 1"));
    // The box says why; the turn buttons are gone while it is up.
    QCOMPARE(bustScreen->findChild<QLabel*>("lblReason")->text(),
        QStringLiteral("You stood on 18 against your opponent's 17."));
    QVERIFY(!t.part<LabelButton>("endTurn")->isVisibleTo(main));
    QVERIFY(!t.part<LabelButton>("stand")->isVisibleTo(main));
    saveScreenshot(overlaid(main, bustScreen), "end-of-set");
    saveScreenshot(overlaid(main, bustScreen), "end-of-set-reason");

    // "continue" from the keyboard; then "waiting..." until the peer's "[Rset]".
    QTest::keyClick(bustScreen, Qt::Key_Return);
    QVERIFY(bust->waitingForReset());
    QCOMPARE(bust->lblContinue(), FrmBust::kWaiting);
    QVERIFY(!bustScreen->findChild<LabelButton*>()->isVisibleTo(bustScreen));

    // Set 2: both rows fill up; the opponent wins it.
    const QList<int> ours { 3, 2, 1, 2, 3, 1, 2, 2 };
    const QList<int> theirs { 2, 1, 3, 2, 1, 2, 2, 1 };
    t.deals({ ours.first() });
    t.peer("[Rset]");
    QTRY_VERIFY(table.setRunning());
    QTRY_VERIFY(!t.screen(Screen::Bust));
    QVERIFY(t.waitDeal());
    // The score counts the sides as they sit: the opponent's (on top) first, this player's below.
    QCOMPARE(t.part<QLabel>("setScore")->text(), QStringLiteral("sets 0 \u2013 1"));
    QVERIFY(t.part<QLabel>("setScore")->toolTip().startsWith(QStringLiteral("Sets won: Bob (above) \u2013 you (below).")));
    saveScreenshot(main, "table-sets-score");
    for (int turn = 0; turn < ours.size(); ++turn) {
        if (turn > 0)
            QVERIFY(t.ownTurn(ours.at(turn)));
        if (turn == 3)
            QTest::keyClick(main, Qt::Key_1);
        QTest::keyClick(main, Qt::Key_E);
        t.peer(QStringLiteral("[Card]n%1").arg(theirs.at(turn)));
        if (turn == 4)
            t.peer("[Hand]p51");
        if (turn + 1 < ours.size())
            t.peer("[Turn]");
    }
    QCOMPARE(table.lstYourPlay().size(), 9);
    QCOMPARE(table.lstOppPlay().size(), 9);
    QVERIFY(!number(t.part<CardPlace>("yourPlay8")).isEmpty());
    QVERIFY(!number(t.part<CardPlace>("oppPlay8")).isEmpty());
    saveScreenshot(main, "table-full-rows");

    // The opponent stands; this player's tenth card has no place, so it stands too and loses 13 to 19.
    t.peer("[Stnd]");
    t.peer("[Turn]");
    QTRY_VERIFY(t.game->currentOrNewMatch().bust());
    QCOMPARE(t.game->currentOrNewMatch().bust()->lblBust(), FrmBust::kLost);

    // Sets 3 and 4: this player stands on 10, the opponent on 5.
    for (int set = 3; set <= 4; ++set) {
        FrmBust* result = t.game->currentOrNewMatch().bust();
        QVERIFY(result);
        QTRY_VERIFY(result->continueVisible());
        QTRY_VERIFY(t.screen(Screen::Bust));
        QTest::mouseClick(t.screen(Screen::Bust)->findChild<LabelButton*>(), Qt::LeftButton);
        QVERIFY(result->waitingForReset());
        t.deals({ 10 });
        t.peer("[Rset]");
        QTRY_VERIFY(table.setRunning());
        QVERIFY(t.waitDeal());
        QTest::keyClick(main, Qt::Key_S);
        t.peer("[Card]n5");
        t.peer("[Stnd]");
        t.peer("[Bust]1");
    }

    FrmEndMatch* end = t.game->currentOrNewMatch().endMatch();
    QVERIFY(end);
    QCOMPARE(end->lblEnd(), FrmEndMatch::kWon);
    QCOMPARE(table.yourWins(), 3); // the deciding set lights its marker too
    QCOMPARE(end->lblSet(), FrmBust::kWon);
    QTRY_VERIFY(end->continueVisible());
    QWidget* endScreen = t.screen(Screen::EndMatch);
    QVERIFY(endScreen && endScreen->isVisible());
    QCOMPARE(endScreen->windowTitle(), QStringLiteral("Kelvex"));
    QVERIFY(!t.screen(Screen::Bust));
    QTRY_VERIFY(t.part<QPlainTextEdit>("txtOutput")->toPlainText().startsWith("[(You) Ann"));
    saveScreenshot(overlaid(main, endScreen), "end-of-match");
    // The deciding set's result, the sets, credits and record all show on the screen.
    for (const QString& line : QStringList { FrmBust::kWon, end->lblReason(), FrmEndMatch::kWon } + end->summary())
        QVERIFY2(shownText(*endScreen).contains(line), qPrintable(line));
    saveScreenshot(overlaid(main, endScreen), "match-end-deciding-set");

    // "ok" goes back to the lobby and the match's screens go.
    QTest::mouseClick(endScreen->findChild<LabelButton*>(), Qt::LeftButton);
    QVERIFY(t.game->isShowing(Screen::Connect));
    QTRY_VERIFY(!t.screen(Screen::Main) && !t.screen(Screen::EndMatch));
}

// Keys and clicks on the table reach the model: 1-4 and double-click play, Shift+1-4 and the
// toggle turn a flip card's sign, E and S, and the two buttons.
void TestTableScreens::handKeysAndClicks()
{
    TableScreens t;
    FrmMain& table = t.table();
    QVERIFY(t.firstSet(5));
    QWidget* main = t.screen(Screen::Main);

    QTest::keyClick(main, Qt::Key_2, Qt::ShiftModifier);
    QCOMPARE(table.handCard(2), QStringLiteral("h2"));
    QCOMPARE(t.part<CardPlace>("yourDeck2")->picture().name, QString(picture::FlipMinus));
    // Shift with 2 types "@" on a US keyboard.
    QTest::keyClick(main, Qt::Key_At, Qt::ShiftModifier);
    QCOMPARE(table.handCard(2), QStringLiteral("g2"));
    QTest::mouseClick(t.part<FlipToggle>("flip2"), Qt::LeftButton);
    QCOMPARE(table.handCard(2), QStringLiteral("h2"));
    QCOMPARE(t.part<CardPlace>("yourDeck2")->number().caption, QStringLiteral("-2"));

    QTest::keyClick(main, Qt::Key_2);
    QCOMPARE(table.lstYourPlay(), QStringList({ "n5", "h2" }));
    QCOMPARE(t.part<QLabel>("lblYourTotal")->text(), QStringLiteral("3"));
    QVERIFY(!t.part<CardPlace>("yourDeck2")->picture().visible);
    QVERIFY(!t.part<FlipToggle>("flip2")->isVisibleTo(main));
    // One hand card a turn: the others look out of play.
    QVERIFY(t.part<CardPlace>("yourDeck4")->dimmed());

    QTest::keyClick(main, Qt::Key_E);
    QVERIFY(!table.yourTurn());
    t.peer("[Card]n3");
    QVERIFY(t.ownTurn(8));
    QVERIFY(!t.part<CardPlace>("yourDeck4")->dimmed());
    QTest::mouseDClick(t.part<CardPlace>("yourDeck4"), Qt::LeftButton);
    QCOMPARE(table.lstYourPlay().last(), QStringLiteral("p5"));
    QCOMPARE(table.lblYourTotal(), 16);

    QTest::mouseClick(t.part<LabelButton>("stand"), Qt::LeftButton);
    QCOMPARE(table.standState(), StandState::YouStood);
    QCOMPARE(t.sends().mid(t.sends().size() - 2), QStringList({ "[Stnd]", "[Turn]" }));
    QCOMPARE(t.part<CardPlace>("yourPlay0")->picture().name, QString(picture::Grey));
}

// While the chat line has the focus, digits and letters are typed, not played.
void TestTableScreens::keysWhileTypingGoToTheChat()
{
    TableScreens t;
    FrmMain& table = t.table();
    QVERIFY(t.firstSet(5));
    QWidget* main = t.activeTable();
    QVERIFY(main);
    auto* line = t.part<QLineEdit>("txtSend");
    QTest::keyClick(main, Qt::Key_Return);
    QVERIFY(line->hasFocus());
    QTest::keyClicks(line, "1 es");
    QCOMPARE(line->text(), QStringLiteral("1 es"));
    QCOMPARE(table.lstYourPlay(), QStringList({ "n5" }));
    QVERIFY(table.yourTurn());
    // Escape gives the keys back to the table.
    QTest::keyClick(line, Qt::Key_Escape);
    QVERIFY(!line->hasFocus());
    QTest::keyClick(main, Qt::Key_1);
    QCOMPARE(table.lstYourPlay(), QStringList({ "n5", "m3" }));

    // "end turn" pressed from the keyboard goes away with the turn; the focus stays on the table.
    auto* endTurn = t.part<LabelButton>("endTurn");
    endTurn->setFocus(Qt::TabFocusReason);
    QVERIFY(endTurn->hasFocus());
    QTest::keyClick(endTurn, Qt::Key_Space);
    QVERIFY(!table.yourTurn());
    QVERIFY(!line->hasFocus());
    t.peer("[Card]n2");
    QVERIFY(t.ownTurn(3));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);
    QCOMPARE(table.lstYourPlay().last(), QStringLiteral("p5"));
}

void TestTableScreens::chatHandsTheKeysBack_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::Key>("tableKey");
    QTest::addColumn<QString>("leftInLine");
    QTest::newRow("Enter sends, then E ends the turn") << "gg" << int(Qt::Key_Return) << FrmMainScreen::kEndTurnKey << "";
    QTest::newRow("Enter on an empty line, then S stands") << "" << int(Qt::Key_Enter) << FrmMainScreen::kStandKey << "";
    QTest::newRow("Escape keeps the line, then S stands") << "half a" << int(Qt::Key_Escape) << FrmMainScreen::kStandKey
                                                         << "half a";
}

// Enter (after sending) and Escape in the chat line give the keys back to the table, and the
// empty line says so while typing.
void TestTableScreens::chatHandsTheKeysBack()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(Qt::Key, tableKey);
    QFETCH(QString, leftInLine);
    TableScreens t;
    FrmMain& table = t.table();
    QVERIFY(t.firstSet(5));
    QWidget* main = t.activeTable();
    QVERIFY(main);
    auto* line = t.part<QLineEdit>("txtSend");
    QCOMPARE(line->placeholderText(), FrmMainScreen::kChatIdle);
    QTest::keyClick(main, Qt::Key_Return);
    QVERIFY(line->hasFocus());
    QCOMPARE(line->placeholderText(), FrmMainScreen::kChatTyping);
    // Read whole in the line, not cut off.
    QVERIFY(line->fontMetrics().horizontalAdvance(line->placeholderText()) < line->width() - 12);
    if (typed.isEmpty())
        saveScreenshot(main, "table-chat-typing");
    QTest::keyClicks(line, typed + QStringLiteral("es"));
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(line, Qt::Key_Backspace);
    QVERIFY(table.yourTurn());

    QTest::keyClick(line, Qt::Key(key));
    QVERIFY(!line->hasFocus());
    QCOMPARE(line->text(), leftInLine);
    QCOMPARE(line->placeholderText(), FrmMainScreen::kChatIdle);
    QCOMPARE(t.sends().contains(QStringLiteral("[Chat]Ann: gg")), typed == QStringLiteral("gg"));
    QVERIFY(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), tableKey);
    QCOMPARE(line->text(), leftInLine);
    QVERIFY(!table.yourTurn());
    QCOMPARE(t.sends().last(), QStringLiteral("[Turn]"));
    QCOMPARE(t.sends().contains(QStringLiteral("[Stnd]")), tableKey == FrmMainScreen::kStandKey);
}

// A line typed on the table goes out through the lobby's chat and shows on top of the table's copy.
void TestTableScreens::chatOnTable()
{
    TableScreens t;
    QVERIFY(t.firstSet(5));
    auto* line = t.part<QLineEdit>("txtSend");
    auto* log = t.part<QPlainTextEdit>("txtOutput");
    QVERIFY(log->toPlainText().contains("Bob: good luck, Ann"));
    QTest::keyClicks(line, "nice card");
    QCOMPARE(t.table().txtSend(), QStringLiteral("nice card"));
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(line->text(), QString());
    QVERIFY(t.game->link().lobby()->txtOutput().startsWith("Ann: nice card"));
    QVERIFY(sameLook(drawnLine(*log, 0), expectedLook(ChatOrigin::Own, "Ann: nice card")));
    QVERIFY(t.sends().contains("[Chat]Ann: nice card"));

    t.peer("[Chat]Bob: thanks");
    // The peer's line is drawn as the peer's, on the table as in the lobby.
    QVERIFY(sameLook(drawnLine(*log, 0), expectedLook(ChatOrigin::Peer, "Bob: thanks")));
}

// The link's timer ticks without news: nothing on the table is painted again.
void TestTableScreens::linkTicksRepaintNothing()
{
    TableScreens t;
    QVERIFY(t.firstSet(5));
    QWidget* main = t.screen(Screen::Main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QTest::qWait(150); // whatever the first show still had to paint
    PaintCounter counter;
    main->installEventFilter(&counter);
    for (QWidget* child : main->findChildren<QWidget*>())
        child->installEventFilter(&counter);

    for (int i = 0; i < 40; ++i)
        t.game->link().pump().tick();
    t.peer("Dud");
    QTest::qWait(100);
    QCOMPARE(counter.count, 0);

    // News from the peer does repaint.
    t.peer("[Chat]Bob: hm");
    QTRY_VERIFY(counter.count > 0);
}

// Closing the table's window: outside a wagered match it leaves as "/quit" does; in one it asks
// first, and only "Leave" gives the match and its stake away.
void TestTableScreens::closingTableQuits_data()
{
    QTest::addColumn<bool>("wagered");
    QTest::addColumn<BoxAnswer>("answer");
    QTest::addColumn<bool>("left");
    QTest::newRow("no wager: leaves at once") << false << BoxAnswer::No << true;
    QTest::newRow("wagered, stay") << true << BoxAnswer::No << false;
    QTest::newRow("wagered, leave") << true << BoxAnswer::Yes << true;
}

void TestTableScreens::closingTableQuits()
{
    QFETCH(bool, wagered);
    QFETCH(BoxAnswer, answer);
    QFETCH(bool, left);
    TableScreens t;
    QVERIFY(t.firstSet(5));
    if (wagered) {
        t.game->currentOrNewMatch().setStake(40);
        t.game->link().setMatchUnderWay(true);
    }
    t.platform.boxes->yesNoAnswer = answer;
    const qint64 losses = t.game->lists().number(Detail::Losses);
    QWidget* main = t.screen(Screen::Main);
    main->close();
    if (wagered) {
        QCOMPARE(t.platform.boxes->shown.size(), 1);
        const BoxRequest& box = t.platform.boxes->shown.first().request;
        QCOMPARE(box.text, QStringLiteral("Leave the match? You lose it and your stake of 40 credits."));
        QCOMPARE(box.buttons, BoxButtons::LeaveStay);
        QVERIFY(!t.sends().contains("[Quit]")); // nothing happens before the answer
        if (answer == BoxAnswer::No) {
            // The box the player sees, over the table.
            std::unique_ptr<QMessageBox> shown(QtMessageBoxes::build(box));
            shown->show();
            QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
            saveScreenshot(overlaid(main, shown.get()), "leave-match-confirm");
            QCOMPARE(shown->defaultButton()->text(), QStringLiteral("Stay"));
            // Words only, even where the desktop's style marks Yes green and No red: a green mark on
            // Leave would read as the safe way.
            {
                const auto restore
                    = qScopeGuard([style = QApplication::style()->name()] { QApplication::setStyle(style); });
                QApplication::setStyle(new ButtonIconsStyle);
                const std::unique_ptr<QMessageBox> marked(QtMessageBoxes::build(box));
                for (QAbstractButton* button : marked->buttons())
                    QVERIFY2(button->icon().isNull(), qPrintable(button->text()));
            }
        }
        QTest::qWait(50); // the box is answered from the event loop
    } else {
        QVERIFY(t.platform.boxes->shown.isEmpty());
    }
    QCOMPARE(t.sends().contains("[Quit]"), left);
    QCOMPARE(t.game->isShowing(Screen::Main), !left);
    QCOMPARE(t.game->lists().number(Detail::Losses), losses + (left && wagered ? 1 : 0));
    // Closing the window with nothing at stake ends the program; Leave goes back to the setup screen.
    if (left && !wagered)
        QTRY_VERIFY(t.game->hasEnded());
    else if (left)
        QVERIFY(t.game->isShowing(Screen::Player) && !t.game->isEnding());
    else
        QVERIFY(t.screen(Screen::Main)->isVisible());
}

// Over one turn button it turns yellow and the other blue; over the table both are blue.
void TestTableScreens::turnButtonsHover()
{
    TableScreens t;
    QVERIFY(t.firstSet(5));
    QWidget* main = t.screen(Screen::Main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    auto* endTurn = t.part<LabelButton>("endTurn");
    auto* stand = t.part<LabelButton>("stand");
    QTest::mouseMove(endTurn, QPoint(5, 5));
    QCOMPARE(endTurn->colour(), colours::hover);
    QTest::mouseMove(stand, QPoint(5, 5));
    QCOMPARE(stand->colour(), colours::hover);
    QCOMPARE(endTurn->colour(), colours::normal);
    QTest::mouseMove(t.part<CardPlace>("yourPlay3"), QPoint(5, 5));
    QCOMPARE(stand->colour(), colours::normal);
    QTest::mouseMove(endTurn, QPoint(5, 5));
    QTest::mouseMove(t.part<CardPlace>("oppPlay0")->parentWidget(), QPoint(2, 2));
    QCOMPARE(endTurn->colour(), colours::normal);
}

void TestTableScreens::opponentWhoDoesNotMove()
{
    // A fast clock: the opponent's three minutes pass in a fraction of a second.
    TableScreens t("1", { "m3", "g2", "p1", "p5" }, 0.002);
    FrmMain& table = t.table();
    t.game->showScreen(Screen::Main);
    QWidget* main = t.screen(Screen::Main);
    PeerMoveWatch& watch = t.game->link().peerWatch();
    const auto notice = [&](QWidget* screen) { return screen->findChild<PeerNoticeStrip*>(); };
    t.game->currentOrNewMatch().waiting().startWaiting();
    t.peer("[Play]");
    QTRY_VERIFY(table.setRunning());

    // The opponent's turn: the notice comes, the table goes on showing.
    QVERIFY(notice(main)->isHidden());
    QTRY_VERIFY(watch.overdue());
    QVERIFY(notice(main)->isVisibleTo(main));
    QVERIFY(notice(main)->findChild<QLabel*>()->text() == PeerMoveWatch::kNotice);
    QVERIFY(table.setRunning() && table.enabled());
    saveScreenshot(main, "table-opponent-idle");
    // A card or a stand inside the same turn leaves it up; handing the turn over takes it away.
    t.peer("[Card]n3");
    t.peer("[Stnd]");
    QVERIFY(notice(main)->isVisibleTo(main));
    t.deals({ 2 });
    t.peer("[Turn]");
    QVERIFY(notice(main)->isHidden());
    QVERIFY(t.waitDeal());

    // Set result: the opponent's continue is awaited.
    table.cmdStand_Click();
    FrmBust* bust = t.game->currentOrNewMatch().bust();
    QVERIFY(bust);
    QWidget* bustScreen = t.screen(Screen::Bust);
    QTRY_VERIFY(bust->continueVisible() && watch.overdue());
    QVERIFY(notice(bustScreen)->isVisibleTo(bustScreen));
    QVERIFY(notice(main)->isHidden()); // one notice, on the screen in front
    saveScreenshot(overlaid(main, bustScreen), "end-of-set-opponent-idle");
    t.peer("[Rset]");
    QVERIFY(notice(bustScreen)->isHidden());

    // The wager: this player has offered and the opponent does not answer.
    // A peer that proves its cards, so that a stake is open.
    TableScreens w("0", { "m3", "g2", "p1", "p5" }, 0.002, true);
    FrmWager& wager = w.game->currentOrNewMatch().loadWager();
    w.game->showScreen(Screen::Wager);
    wager.enterScreen(QStringLiteral("200"));
    wager.setTxtWager(QStringLiteral("20"));
    wager.cmdcontinue_Click();
    QWidget* wagerScreen = w.screen(Screen::Wager);
    QVERIFY(notice(wagerScreen)->isHidden());
    QTRY_VERIFY(w.game->link().peerWatch().overdue());
    QVERIFY(notice(wagerScreen)->isVisibleTo(wagerScreen));
    saveScreenshot(wagerScreen, "wager-opponent-idle");

    // Leave: the link ends as a closed one.
    auto* leave = notice(wagerScreen)->findChild<LabelButton*>();
    QCOMPARE(leave->caption(), PeerMoveWatch::kLeave);
    QTest::mouseClick(leave, Qt::LeftButton);
    QTRY_VERIFY(w.game->isShowing(Screen::Player) && !w.game->link().lobby());
    QVERIFY(w.platform.boxes->texts().last().startsWith("You left: your opponent had not moved for 3 minutes."));
}

// The opponent agreed the wager and never sends "[Play]": the waiting screen offers Leave.
void TestTableScreens::opponentNeverReady()
{
    TableScreens t("0", { "m3", "g2", "p1", "p5" }, 0.002);
    PeerMoveWatch& watch = t.game->link().peerWatch();
    t.game->currentOrNewMatch().waiting().startWaiting();
    QWidget* main = t.screen(Screen::Main);
    QWidget* waiting = t.screen(Screen::Waiting);
    QVERIFY(main && waiting && QTest::qWaitForWindowExposed(waiting));
    auto* notice = waiting->findChild<PeerNoticeStrip*>();
    QVERIFY(notice && notice->isHidden());
    const QSize small = waiting->size();

    QTRY_VERIFY(watch.overdue());
    QVERIFY(notice->isVisibleTo(waiting));
    QVERIFY(main->findChild<PeerNoticeStrip*>()->isHidden()); // one notice, on the screen in front
    QCOMPARE(notice->findChild<QLabel*>()->text(), PeerMoveWatch::kNotice);
    // The screen grows to hold it, text and button whole.
    QVERIFY(waiting->height() > small.height());
    auto* leave = notice->findChild<LabelButton*>();
    QCOMPARE(leave->caption(), PeerMoveWatch::kLeave);
    QVERIFY(waiting->rect().contains(leave->geometry().translated(leave->parentWidget()->mapTo(waiting, QPoint()))));
    QTest::qWait(20); // the chat box lays its text out once shown
    saveScreenshot(overlaid(main, waiting), "waiting-peer-overdue");

    // Leave: the link ends as a closed one.
    QTest::mouseClick(leave, Qt::LeftButton);
    QTRY_VERIFY(t.game->isShowing(Screen::Player) && !t.game->link().lobby());
    QVERIFY(t.platform.boxes->texts().last().startsWith("You left: your opponent had not moved for 3 minutes."));
}

// The box a player sees when the opponent's game sent a card it did not draw, over the table it ends.
void TestTableScreens::forgedCardEndsTheMatch()
{
    TableScreens t;
    QVERIFY(t.firstSet(5));
    t.table().cmdTurn_Click();
    t.peer(QStringLiteral("[Card]n8"));
    QWidget* main = t.screen(Screen::Main);
    // Held open: the table stays behind the box until the player answers it.
    t.platform.boxes->closeAutomatically = false;
    t.game->link().peerForged(Forgery::Card);
    QCOMPARE(t.platform.boxes->shown.size(), 1);
    const BoxRequest& box = t.platform.boxes->shown.first().request;
    QCOMPARE(box.text, QStringLiteral("Your opponent's game sent a card it did not draw. The match is yours."));
    std::unique_ptr<QMessageBox> shown(QtMessageBoxes::build(box));
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    saveScreenshot(overlaid(main, shown.get()), "match-forged-card");
    QCOMPARE(box.icon, BoxIcon::Exclamation);
    QVERIFY(t.game->link().linkEnding());
    // Answered, the game goes back to the setup screen.
    t.platform.boxes->closeOldest(BoxAnswer::Ok);
    QTRY_VERIFY(t.game->isShowing(Screen::Player));
}

// F1 on the table opens "How to play" and plays nothing.
void TestTableScreens::helpKeyOnTable()
{
    TableScreens t;
    QVERIFY(t.firstSet(5));
    QWidget* main = t.screen(Screen::Main);
    QTest::keyClick(main, Qt::Key_F1);
    std::unique_ptr<HelpWindow> help(HelpWindow::current());
    QVERIFY(help);
    QCOMPARE(t.table().lstYourPlay(), QStringList({ "n5" }));
    QVERIFY(t.table().yourTurn());
}

QTEST_MAIN(TestTableScreens)
#include "test_table_screens.moc"
