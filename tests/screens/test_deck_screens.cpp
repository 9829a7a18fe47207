// The road to the table on screen: two games over loopback, each with its screens,
// negotiate a wager and build their decks through the widgets. Renders the wager and
// deck screens in their states to PNG under build/screens/, and checks that clicks and
// keys on the widgets reach the models.

#include "app/game.h"
#include "app/link.h"
#include "cards/card_button.h"
#include "cards/frm_cards.h"
#include "cards/frm_cards_screen.h"
#include "chat_lines.h"
#include "chat_view_look.h"
#include "fake_platform.h"
#include "linked_players.h"
#include "lobby/frm_connect.h"
#include "match/match.h"
#include "profile/frm_player.h"
#include "screenshot.h"
#include "ui/colours.h"
#include "ui/help_window.h"
#include "ui/label_button.h"
#include "ui/screen_flow.h"
#include "wager/frm_wager.h"
#include "wager/frm_wager_screen.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace {

// One player with its screens, its collection and credits set before the match.
struct Side : linked::Player {
    explicit Side(quint16 port, double timeScale = 0.05)
        : linked::Player(port, timeScale)
        , flow(std::make_unique<ScreenFlow>(*game))
    {
        game->lists().setNumber(Detail::Credits, 1500);
        game->lists().lstCards = { "f2", "m3", "m3", "m5", "p1", "p4", "p4", "p6" };
    }

    void continueAs(const QString& name, Role role)
    {
        game->showScreen(Screen::Player);
        linked::Player::continueAs(name, role);
    }

    FrmWagerScreen* wagerScreen() { return qobject_cast<FrmWagerScreen*>(flow->widget(Screen::Wager)); }
    FrmCardsScreen* cardsScreen() { return qobject_cast<FrmCardsScreen*>(flow->widget(Screen::Cards)); }

    // Goes before the game: its widgets watch the game's models.
    std::unique_ptr<ScreenFlow> flow;
};

// A side whose clock runs at half speed: a moment on the screen outlasts a busy machine's delays.
struct SlowSide : Side {
    explicit SlowSide(quint16 port)
        : Side(port, 0.5)
    {
    }
};

// Host and joiner, greeted, both on the wager screen over their deck screens.
template <class S = Side> struct PairOf : linked::PairOf<S> {
    bool enterWager()
    {
        S& ann = this->ann;
        S& bob = this->bob;
        if (!QTest::qWaitFor([&] { return ann.lobby().continueVisible() && bob.lobby().continueVisible(); }, 20000))
            return false;
        ann.lobby().cmdcontinue_Click();
        bob.lobby().cmdcontinue_Click();
        return ann.wagerScreen() && bob.wagerScreen() && ann.cardsScreen() && bob.cardsScreen();
    }
};
using Pair = PairOf<>;

QPoint centreIn(QWidget& widget, QWidget& window) { return widget.mapTo(&window, widget.rect().center()); }

// A line of the screen shown, whole, inside it; its text as the player reads it.
QString shownLine(QWidget& screen, const QString& name)
{
    auto* line = screen.findChild<QLabel*>(name);
    if (!line || !line->isVisibleTo(&screen) || !screen.rect().contains(line->geometry())
        || line->height() < line->heightForWidth(line->width()))
        return {};
    return line->text().remove(QChar(0x200B));
}

// Longer than an offer takes to become acceptable.
void waitPastTheMoment() { QTest::qWait(3 * Timing(0.05).interval(FrmWager::kOfferSeenMs)); }

} // namespace

class TestDeckScreens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wagerAndDeckThroughTheWidgets();
    void screensGoWithTheLink();
    void escapeOnTheDeckScreen_data();
    void escapeOnTheDeckScreen();
    void helpKeyOnTheDeckScreen();
    void wagerAboveCredits();
    void olderGameRefused();
    void unsaveableRefused();
    void offerChanged();
    void wagerMovesWithTheDeck();
    void enterConfirmsTheDeck();

private:
    void wager(Pair& pair);
    void deck(Side& side);
};

void TestDeckScreens::initTestCase() { colours::applyLook(*qApp); }

void TestDeckScreens::wagerAndDeckThroughTheWidgets()
{
    Pair pair;
    QVERIFY(pair.enterWager());
    wager(pair);
    if (QTest::currentTestFailed())
        return;
    deck(pair.bob);
}

void TestDeckScreens::wager(Pair& pair)
{
    FrmWagerScreen& hostScreen = *pair.ann.wagerScreen();
    FrmWagerScreen& guestScreen = *pair.bob.wagerScreen();
    // The wager floats over the deck screen, which waits behind it.
    QCOMPARE(guestScreen.parentWidget(), pair.bob.cardsScreen());
    QVERIFY(!pair.bob.cardsScreen()->findChild<QWidget*>(QStringLiteral("body"))->isEnabled());

    QVERIFY(!guestScreen.amountField()->isEnabled());
    QVERIFY(!guestScreen.offerButton()->isVisibleTo(&guestScreen));
    QCOMPARE(guestScreen.moveText(), QStringLiteral("Ann's move"));
    saveScreenshot(&guestScreen, "wager-joiner-waiting");

    // The amount is typed into the field; leaving the field keeps the whole part.
    QLineEdit& amount = *hostScreen.amountField();
    QCOMPARE(amount.text(), QStringLiteral("0"));
    amount.selectAll();
    QTest::keyClicks(&amount, "12.7");
    QCOMPARE(pair.ann.wager().txtWager(), QStringLiteral("12.7"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&amount, &out);
    QCOMPARE(amount.text(), QStringLiteral("12"));
    amount.selectAll();
    QTest::keyClicks(&amount, "50");
    QVERIFY(hostScreen.offerButton()->isVisibleTo(&hostScreen));
    QCOMPARE(hostScreen.moveText(), QStringLiteral("your move"));
    saveScreenshot(&hostScreen, "wager-host-offering");

    // Enter in the field offers.
    QTest::keyClick(&amount, Qt::Key_Return);
    QCOMPARE(pair.ann.wager().state(), WagerState::Waiting);
    QVERIFY(!amount.isEnabled());
    QCOMPARE(hostScreen.moveText(), QStringLiteral("Bob's move"));
    QTRY_COMPARE(pair.bob.wager().state(), WagerState::Considering);
    QCOMPARE(guestScreen.amountField()->text(), QStringLiteral("50"));
    QCOMPARE(guestScreen.offerButton()->caption(), QStringLiteral("counter"));
    // Accept takes a click once the offer has been on the screen for a moment.
    QTRY_VERIFY(guestScreen.acceptButton()->isVisibleTo(&guestScreen));
    saveScreenshot(&guestScreen, "wager-considering");

    QTest::mouseClick(guestScreen.acceptButton(), Qt::LeftButton);
    QCOMPARE(pair.bob.wager().state(), WagerState::Agreed);
    QTRY_COMPARE(pair.ann.wager().state(), WagerState::Agreed);
    QVERIFY(!guestScreen.isVisible());
    QCOMPARE(pair.bob.game->lists().number(Detail::Credits), 1450);
    QCOMPARE(pair.ann.game->lists().number(Detail::Credits), 1450);
}

void TestDeckScreens::deck(Side& side)
{
    FrmCardsScreen& screen = *side.cardsScreen();
    FrmCards& model = side.cards();
    QWidget& body = *screen.findChild<QWidget*>(QStringLiteral("body"));
    QCOMPARE(screen.windowTitle(), QStringLiteral("Kelvex - Configure Deck"));
    QTRY_VERIFY(body.isEnabled());
    QTRY_VERIFY(screen.button(DeckButton::Continue)->isVisibleTo(&screen));
    QVERIFY(screen.blocker()->isVisibleTo(&screen));
    // The blocker lies over the menu: a click there does not reach a card.
    CardButton& m3 = *screen.menuCard(CardKind::Minus, 3);
    QCOMPARE(screen.childAt(centreIn(m3, screen)), screen.blocker());
    QVERIFY(!m3.clickable());
    // Why, in words beside the title: the note hides none of the collection.
    auto* full = screen.findChild<QLabel*>(QStringLiteral("blockerText"));
    QVERIFY(full && full->isVisibleTo(&screen));
    QCOMPARE(full->text(), FrmCards::kBlocker);
    const QRect fullRect(full->mapTo(&screen, QPoint()), full->size());
    for (const CardKind kind : FrmCardsScreen::kRows) {
        for (int value = 1; value <= FrmCards::kValues; ++value) {
            const CardButton& card = *screen.menuCard(kind, value);
            QVERIFY2(!fullRect.intersects(QRect(card.mapTo(&screen, QPoint()), card.size())),
                qPrintable(card.accessibleName()));
        }
    }
    // A line says what a click does now; every card and button says what it is.
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblHint"))->text(),
        QStringLiteral("Click a side-deck card to swap it out"));
    QVERIFY(!screen.slot(1)->toolTip().isEmpty() && !m3.toolTip().isEmpty());
    QVERIFY(!screen.button(DeckButton::Buy)->toolTip().isEmpty());
    saveScreenshot(&screen, "deck-mode-4");
    saveScreenshot(&screen, "deck-hint-swap");

    // A slot's card goes back to the collection; the menu fills the empty slot.
    QTest::mouseClick(screen.slot(3), Qt::LeftButton);
    QCOMPARE(model.mode(), DeckMode::Filling);
    QCOMPARE(side.game->lists().lstSideDeck.at(2), QStringLiteral("0"));
    QVERIFY(!screen.slot(3)->showsCard());
    QVERIFY(!screen.blocker()->isVisibleTo(&screen));
    QVERIFY(!full->isVisibleTo(&screen));
    saveScreenshot(&screen, "deck-mode-1");
    QTest::mouseClick(&m3, Qt::LeftButton);
    QCOMPARE(side.game->lists().lstSideDeck.at(2), QStringLiteral("m3"));
    QCOMPARE(model.mode(), DeckMode::Complete);
    QCOMPARE(screen.slot(3)->number().caption, QStringLiteral("-3"));

    // Buy from the keyboard: the mode button, a card, the trade button.
    screen.button(DeckButton::Buy)->setFocus();
    QTest::keyClick(screen.button(DeckButton::Buy), Qt::Key_Space);
    QCOMPARE(model.mode(), DeckMode::Buying);
    QCOMPARE(screen.childAt(centreIn(m3, screen)), &m3);
    CardButton& flip4 = *screen.menuCard(CardKind::Flip, 4);
    QVERIFY(flip4.clickable());
    QTest::keyClick(&flip4, Qt::Key_Return);
    QCOMPARE(model.trade().lblCard, QStringLiteral("f4"));
    QTest::keyClick(screen.button(DeckButton::Trade), Qt::Key_Return);
    QCOMPARE(side.game->lists().number(Detail::Credits), 850);
    QCOMPARE(side.game->lists().lstCards.count("f4"), 1);
    auto* log = screen.findChild<QPlainTextEdit*>();
    QVERIFY(log->toPlainText().startsWith(QStringLiteral("[Purchased \u00B14 card for 600 credits]")));
    QTest::mouseClick(screen.menuCard(CardKind::Plus, 2), Qt::LeftButton);
    QCOMPARE(model.trade().lblCost, QStringLiteral("500"));
    // The shop shows each card's price under it, and no counts.
    QVERIFY(screen.findChild<QLabel*>(QStringLiteral("under f4"))->text() == QStringLiteral("600"));
    QVERIFY(screen.button(DeckButton::Trade)->isVisibleTo(&screen));
    saveScreenshot(&screen, "deck-mode-2");
    // With 850 credits left, the dearer cards show dimmed with their prices, and take no click.
    CardButton& flip1 = *screen.menuCard(CardKind::Flip, 1);
    QVERIFY(flip1.showsCard() && flip1.dimmed() && !flip1.clickable());
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("under f1"))->text(), QStringLiteral("1400"));
    QVERIFY(screen.findChild<QLabel*>(QStringLiteral("under f1"))->isVisibleTo(&screen));
    QVERIFY(!screen.menuCard(CardKind::Flip, 4)->dimmed());
    saveScreenshot(&screen, "deck-buy-unaffordable");

    QTest::mouseClick(screen.button(DeckButton::Sell), Qt::LeftButton);
    QCOMPARE(model.mode(), DeckMode::Selling);
    QTest::mouseClick(screen.menuCard(CardKind::Plus, 4), Qt::LeftButton);
    QCOMPARE(model.trade().lblCost, QStringLiteral("150"));
    QCOMPARE(model.trade().lblAmount, QStringLiteral("2"));
    saveScreenshot(&screen, "deck-mode-3");

    // A chat line typed here goes through the lobby.
    auto* input = screen.findChild<QLineEdit*>();
    QTest::keyClicks(input, "ready soon");
    QTest::keyClick(input, Qt::Key_Return);
    QCOMPARE(input->text(), QString());
    QVERIFY(side.lobby().txtOutput().startsWith(QStringLiteral("Bob: ready soon")));
    QTRY_VERIFY(log->toPlainText().startsWith(QStringLiteral("Bob: ready soon")));
    // The deck screen's copy keeps where each line came from, and draws it so.
    const QList<ChatLine>& copied = model.chatCopy().entries();
    QCOMPARE(copied.first(), (ChatLine { ChatOrigin::Own, "Bob: ready soon" }));
    QVERIFY(copied.contains(ChatLine { ChatOrigin::Notice, "[Purchased \u00B14 card for 600 credits]" }));
    QVERIFY(copied.contains(ChatLine { ChatOrigin::Notice, "[The wager is agreed: 50 credits.]" }));
    QVERIFY(copied.contains(ChatLine { ChatOrigin::Peer, "[Ann proposes a wager of 50.]" }));
    for (int at = 0; at < int(copied.size()); ++at) {
        const QString wrong = misdrawn(*log, at, copied.at(at));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    QTest::mouseClick(screen.button(DeckButton::Deck), Qt::LeftButton);
    QCOMPARE(model.mode(), DeckMode::Complete);
    QTest::mouseClick(screen.button(DeckButton::Continue), Qt::LeftButton);
    QVERIFY(model.confirmed());
    QVERIFY(!side.game->isShowing(Screen::Cards));
}

// An offer above the player's credits says why there is no accept button; the buttons keep
// their places whichever of them shows.
void TestDeckScreens::wagerAboveCredits()
{
    Pair pair;
    pair.bob.game->lists().setNumber(Detail::Credits, 20);
    QVERIFY(pair.enterWager());
    pair.ann.wager().setTxtWager("50");
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(pair.bob.wager().state(), WagerState::Considering);
    FrmWagerScreen& screen = *pair.bob.wagerScreen();
    QVERIFY(!screen.acceptButton()->isVisibleTo(&screen));
    QVERIFY(!screen.offerButton()->isVisibleTo(&screen));
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblHint"))->text(),
        QStringLiteral("You have only 20 credits: type a smaller amount to counter."));
    saveScreenshot(&screen, "wager-above-credits");

    QLineEdit& amount = *screen.amountField();
    amount.selectAll();
    QTest::keyClicks(&amount, "20");
    QVERIFY(screen.offerButton()->isVisibleTo(&screen));
    QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblHint"))->text(), QString());
    const QRect counterAlone = screen.offerButton()->geometry();
    QTest::keyClick(&amount, Qt::Key_Return);
    QTRY_COMPARE(pair.ann.wager().state(), WagerState::Considering);
    FrmWagerScreen& host = *pair.ann.wagerScreen();
    QTRY_VERIFY(host.acceptButton()->isVisibleTo(&host));
    QVERIFY(host.offerButton()->isVisibleTo(&host));
    QCOMPARE(host.offerButton()->geometry().topLeft(), counterAlone.topLeft());
    // Each side's own offer is in its own log too.
    QVERIFY(pair.bob.chat().contains(QStringLiteral("[Bob proposes a wager of 20.]")));
}

void TestDeckScreens::screensGoWithTheLink()
{
    Pair pair;
    QVERIFY(pair.enterWager());
    QPointer<QWidget> wagerScreen = pair.bob.wagerScreen();
    // The peer leaves while the wager is open: the match's screens go on both sides.
    pair.ann.game->link().Disconnected();
    QTRY_VERIFY(!pair.ann.flow->widget(Screen::Cards) && !pair.ann.flow->widget(Screen::Wager));
    QTRY_VERIFY(pair.bob.game->isShowing(Screen::Player));
    QTRY_VERIFY(!wagerScreen && !pair.bob.flow->widget(Screen::Cards));
}

// Escape on the deck screen leaves the match for the setup screen, with no wager at stake at once,
// and the program goes on.
void TestDeckScreens::escapeOnTheDeckScreen_data()
{
    QTest::addColumn<bool>("inWagerBox");
    QTest::newRow("on the deck") << false;
    QTest::newRow("in the wager's amount field") << true;
}

void TestDeckScreens::escapeOnTheDeckScreen()
{
    QFETCH(bool, inWagerBox);
    Pair pair;
    QVERIFY(pair.enterWager());
    FrmCardsScreen* screen = pair.ann.cardsScreen();
    if (inWagerBox)
        pair.ann.wagerScreen()->amountField()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(inWagerBox ? static_cast<QWidget*>(pair.ann.wagerScreen()->amountField()) : screen, Qt::Key_Escape);
    QVERIFY(pair.ann.backOnSetup());
    QVERIFY(!pair.ann.game->isEnding());
    QTRY_VERIFY(pair.bob.backOnSetup());
}

// A copy that speaks only the older messages: the lobby says so in one line, and its offer
// above 0 shows with the reason it cannot be accepted.
void TestDeckScreens::olderGameRefused()
{
    linked::PairOf<linked::OlderGame, Side> pair;
    Side& bob = pair.bob;
    QVERIFY(pair.greeted());
    QWidget& lobby = *bob.flow->widget(Screen::Connect);
    QTRY_COMPARE(shownLine(lobby, QStringLiteral("lblProof")), FrmConnect::kUnprovenPeer);
    saveScreenshot(&lobby, "lobby-unproven-peer");

    QVERIFY(pair.ann.start());
    QVERIFY(bob.start());
    pair.ann.wager().setTxtWager("50");
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(bob.wager().state(), WagerState::Considering);
    FrmWagerScreen& screen = *bob.wagerScreen();
    waitPastTheMoment();
    QCOMPARE(screen.amountField()->text(), QStringLiteral("50"));
    QCOMPARE(shownLine(screen, QStringLiteral("lblRefusal")),
        FrmConnect::kUnprovenPeer + QStringLiteral(" ") + FrmWager::kOnlyZero);
    QCOMPARE(shownLine(screen, QStringLiteral("lblHint")), QStringLiteral("Type 0 to counter."));
    QVERIFY(!screen.acceptButton()->isVisibleTo(&screen));
    QVERIFY(!screen.findChild<QLabel*>(QStringLiteral("lblAcceptSoon"))->isVisibleTo(&screen));
    QVERIFY(!screen.offerButton()->isVisibleTo(&screen));
    saveScreenshot(&screen, "wager-unproven-refused");

    // 0 can be countered.
    QLineEdit& amount = *screen.amountField();
    amount.selectAll();
    QTest::keyClicks(&amount, "0");
    QVERIFY(screen.offerButton()->isVisibleTo(&screen));
    QCOMPARE(shownLine(screen, QStringLiteral("lblHint")), QString());
    QTest::keyClick(&amount, Qt::Key_Return);
    QTRY_COMPARE(pair.ann.wager().state(), WagerState::Considering);
    QCOMPARE(pair.ann.wager().txtWager(), QStringLiteral("0"));
}

// A profile whose last save failed: the refusal says what could not be saved and where, paths
// and all, inside the screen.
void TestDeckScreens::unsaveableRefused()
{
    Pair pair;
    Side& bob = pair.bob;
    QVERIFY(pair.greeted());
    bob.platform.installScriptArchiver("exit 3");
    bob.game->WritePlayerFile();
    QTRY_VERIFY(!bob.boxes->shown.isEmpty() && bob.game->archive().isIdle());
    QVERIFY(pair.enterWager());
    pair.ann.wager().setTxtWager("50");
    pair.ann.wager().cmdcontinue_Click();
    QTRY_COMPARE(bob.wager().state(), WagerState::Considering);
    FrmWagerScreen& screen = *bob.wagerScreen();
    QCOMPARE(shownLine(screen, QStringLiteral("lblRefusal")),
        QStringLiteral("Your profile could not be saved: the disk holding %1 is full. ").arg(bob.platform.dir.path())
            + FrmWager::kOnlyZero);
    saveScreenshot(&screen, "wager-unsaveable-refused");
}

// An offer replaced under the accept button: the screen says so, and accept shows dimmed, with
// nothing to click, until the new offer has been on the screen for its moment.
void TestDeckScreens::offerChanged()
{
    PairOf<SlowSide> pair;
    SlowSide& bob = pair.bob;
    QVERIFY(pair.enterWager());
    FrmWagerScreen& screen = *bob.wagerScreen();
    // As a changed peer sends them: one offer, and another at once.
    bob.game->link().pump().dataArrived("[Wage]5\x87[Wage]45\x87");
    QTRY_COMPARE(screen.amountField()->text(), QStringLiteral("45"));
    QCOMPARE(shownLine(screen, QStringLiteral("lblChange")), QStringLiteral("The offer changed from 5 to 45."));
    auto* soon = screen.findChild<QLabel*>(QStringLiteral("lblAcceptSoon"));
    QVERIFY(soon->isVisibleTo(&screen));
    QVERIFY(!screen.acceptButton()->isVisibleTo(&screen));
    QCOMPARE(soon->geometry(), screen.acceptButton()->geometry());
    saveScreenshot(&screen, "wager-offer-changed");
    QTest::mouseClick(soon, Qt::LeftButton);
    QCOMPARE(bob.wager().state(), WagerState::Considering);

    QTRY_VERIFY(screen.acceptButton()->isVisibleTo(&screen));
    QVERIFY(!soon->isVisibleTo(&screen));
    QTest::mouseClick(screen.acceptButton(), Qt::LeftButton);
    QCOMPARE(bob.wager().state(), WagerState::Agreed);
    QCOMPARE(bob.game->currentOrNewMatch().stake(), qint64(45));
}

// The wager box is part of the deck window: moved with it, and kept in its middle when it is resized.
void TestDeckScreens::wagerMovesWithTheDeck()
{
    Pair pair;
    QVERIFY(pair.enterWager());
    FrmCardsScreen& deck = *pair.ann.cardsScreen();
    FrmWagerScreen& wager = *pair.ann.wagerScreen();
    QVERIFY(QTest::qWaitForWindowExposed(&deck));
    QVERIFY(!wager.isWindow() && wager.window() == &deck);
    QVERIFY(wager.isVisible());
    // On top of the deck, in its middle.
    QWidget* atCentre = deck.childAt(deck.rect().center());
    QVERIFY(atCentre == &wager || wager.isAncestorOf(atCentre));
    const QPoint before = wager.mapToGlobal(QPoint());
    const QPoint shift(37, 21);
    deck.move(deck.pos() + shift);
    QTRY_COMPARE(wager.mapToGlobal(QPoint()), before + shift);

    deck.resize(deck.size() + QSize(180, 110));
    QTRY_VERIFY((wager.geometry().center() - deck.rect().center()).manhattanLength() <= 1);
    QTRY_VERIFY(deck.scale() > 1.0);
    QApplication::processEvents();
    // The amount field still takes the keys.
    QLineEdit& amount = *wager.amountField();
    amount.selectAll();
    QTest::keyClicks(&amount, "30");
    QCOMPARE(pair.ann.wager().txtWager(), QStringLiteral("30"));
    saveScreenshot(&deck, "deck-wager-moved");
}

// Enter confirms the deck as the button does, and only when the button would; in the chat line it sends.
void TestDeckScreens::enterConfirmsTheDeck()
{
    Pair pair;
    QVERIFY(pair.enterWager());
    pair.ann.wager().cmdcontinue_Click();
    QTRY_VERIFY(pair.bob.wager().acceptReady());
    pair.bob.wager().cmdaccept_Click();
    FrmCardsScreen& screen = *pair.bob.cardsScreen();
    FrmCards& model = pair.bob.cards();
    QTRY_VERIFY(screen.button(DeckButton::Continue)->isVisibleTo(&screen));

    auto* input = screen.findChild<QLineEdit*>();
    input->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(input, "ready");
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(pair.bob.lobby().txtOutput().startsWith(QStringLiteral("Bob: ready")));
    QVERIFY(!model.confirmed());

    // A side deck with an empty slot is not confirmed.
    QTest::mouseClick(screen.slot(3), Qt::LeftButton);
    QCOMPARE(model.mode(), DeckMode::Filling);
    screen.setFocus();
    QTest::keyClick(&screen, Qt::Key_Return);
    QVERIFY(!model.confirmed());
    QVERIFY(pair.bob.game->isShowing(Screen::Cards));

    QTest::mouseClick(screen.menuCard(CardKind::Minus, 3), Qt::LeftButton);
    QCOMPARE(model.mode(), DeckMode::Complete);
    QTest::keyClick(&screen, Qt::Key_Enter);
    QVERIFY(model.confirmed());
    QVERIFY(!pair.bob.game->isShowing(Screen::Cards));
}

// F1 on the deck screen opens "How to play" and leaves nothing.
void TestDeckScreens::helpKeyOnTheDeckScreen()
{
    Pair pair;
    QVERIFY(pair.enterWager());
    QTest::keyClick(pair.ann.cardsScreen(), Qt::Key_F1);
    std::unique_ptr<HelpWindow> help(HelpWindow::current());
    QVERIFY(help);
    QVERIFY(pair.ann.game->isShowing(Screen::Cards));
}

QTEST_MAIN(TestDeckScreens)
#include "test_deck_screens.moc"
