// The deck screen's model on a game without a link: the collection with its markers and
// counts, the side-deck slots, the four modes, the shop, the hand draw and the confirm.

#include "app/game.h"
#include "app/link.h"
#include "cards/frm_cards.h"
#include "cards/hand_draw.h"
#include "fake_platform.h"
#include "match/frm_main.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "profile/player_archive.h"

#include <QtTest>

// Both enums go into data columns, DeckMode inside QList<DeckMode>, so both need a metatype.
Q_DECLARE_METATYPE(CardKind)
Q_DECLARE_METATYPE(DeckMode)

namespace {

// Kinds in the order of their letters f, m and p, which is the order of a sorted collection; the
// marker lists in collection_data use the same order.
constexpr std::array<CardKind, 3> kKinds { CardKind::Flip, CardKind::Minus, CardKind::Plus };

// Ten side-deck entries with no "0", so a screen loaded with this deck has no free spot and opens
// in Complete mode.
const QStringList kFullDeck { "p1", "p1", "f2", "f2", "m3", "m3", "p4", "p4", "f5", "m6" };

// A game whose deck screen is loaded from the given lists; the wager is settled on request.
struct Deck {
    // The collection is sorted before loading because markers and AddCard assume a sorted list.
    // The archiver is installed before take() so that a confirmed deck can be saved and read back.
    // loadCards comes last so the screen is built from the lists set just above.
    explicit Deck(const QStringList& collection, const QStringList& side = kFullDeck, qint64 credits = 200,
        double timeScale = 0.05)
        : platform(timeScale)
    {
        platform.installArchiver();
        game = std::make_unique<Game>(platform.take());
        game->setYourName("Ann");
        PlayerLists& lists = game->lists();
        lists.lstCards = collection;
        std::sort(lists.lstCards.begin(), lists.lstCards.end());
        lists.lstSideDeck = side;
        lists.setNumber(Detail::Credits, credits);
        game->currentOrNewMatch().loadCards();
    }

    FrmCards& cards() { return *game->currentOrNewMatch().cards(); }
    PlayerLists& lists() { return game->lists(); }
    // The wager is settled: input is taken, and confirm shows with a full deck.
    void release() { cards().wagerAccepted("0", lists().detail(Detail::Credits)); }
    // Messages queued for the peer, without their delimiter.
    QStringList sent() const
    {
        // chop(1) drops the one delimiter character at the end of each queued message.
        QStringList messages = game->link().pump().lstSendQueue();
        for (QString& message : messages)
            message.chop(1);
        return messages;
    }

    TestPlatform platform;
    // Declared after platform, so game is destroyed first, while the platform it was built on
    // still exists.
    std::unique_ptr<Game> game;
};

// Builds the code text from the kind letter and the value, so Minus and 4 give "m4".
QString code(CardKind kind, int value) { return kindLetter(kind) + QString::number(value); }

// Every marker names the first card of its kind, every count and visibility follows the list.
void verifyConsistent(Deck& deck)
{
    const QStringList& cards = deck.lists().lstCards;
    FrmCards& screen = deck.cards();
    for (const CardKind kind : kKinds) {
        // The marker must be the index of the first card whose letter matches, or -1 when the kind
        // is absent; {"f2","m3","p4"} gives 0, 1 and 2.
        const auto first = std::find_if(
            cards.begin(), cards.end(), [kind](const QString& c) { return c.at(0) == kindLetter(kind); });
        QCOMPARE(screen.marker(kind), first == cards.end() ? -1 : int(first - cards.begin()));
        for (int value = 1; value <= FrmCards::kValues; ++value) {
            const MenuPlace& place = screen.menuPlace(kind, value);
            const int copies = int(cards.count(code(kind, value)));
            QCOMPARE(place.count.caption, QString::number(copies));
            // In buy mode a place's visibility follows the price rather than ownership, so only
            // the count caption is checked there.
            if (screen.mode() != DeckMode::Buying) {
                QCOMPARE(place.face.visible, copies > 0);
                QCOMPARE(place.number.visible, copies > 0);
                QCOMPARE(place.count.visible, copies > 0);
            }
        }
    }
}

QStringList visibleCards(FrmCards& screen)
{
    // Captions of visible places in kKinds order; callers sort them before comparing.
    QStringList shown;
    for (const CardKind kind : kKinds) {
        for (int value = 1; value <= FrmCards::kValues; ++value) {
            if (screen.menuPlace(kind, value).face.visible)
                shown.append(screen.menuPlace(kind, value).number.caption);
        }
    }
    return shown;
}

} // namespace

class TestDeck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void collection_data();
    void collection();
    void loadedScreen();
    void findFreeDeckSpot_data();
    void findFreeDeckSpot();
    void slotsAndMenu();
    void emptySlotOnLoad();
    void inputWaitsForTheWager();
    void modes_data();
    void modes();
    void buyOffer_data();
    void buyOffer();
    void selection();
    void buyAndSell();
    void handDraw_data();
    void handDraw();
    void confirm();
    void hintsAndShopTexts();
    void clickableMeansTakesClick_data();
    void clickableMeansTakesClick();
};

void TestDeck::collection_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<bool>("add"); // else remove
    QTest::addColumn<QString>("card");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QList<int>>("markers"); // f, m, p

    // Each row gives the collection after one add or remove, with the f, m and p markers; an added
    // card lands in sorted position and the later markers move right by one.
    QTest::newRow("add p1 lands before p4") << QStringList { "f2", "m3", "p4" } << true << "p1"
                                            << QStringList { "f2", "m3", "p1", "p4" } << QList<int> { 0, 1, 2 };
    QTest::newRow("add f5 moves m and p") << QStringList { "f2", "m3", "p4" } << true << "f5"
                                          << QStringList { "f2", "f5", "m3", "p4" } << QList<int> { 0, 2, 3 };
    QTest::newRow("first f") << QStringList { "m3", "p4" } << true << "f5" << QStringList { "f5", "m3", "p4" }
                             << QList<int> { 0, 1, 2 };
    QTest::newRow("first m between f and p")
        << QStringList { "f2", "p4" } << true << "m1" << QStringList { "f2", "m1", "p4" } << QList<int> { 0, 1, 2 };
    QTest::newRow("earlier kind leaves a missing marker")
        << QStringList { "p4" } << true << "f1" << QStringList { "f1", "p4" } << QList<int> { 0, -1, 1 };
    QTest::newRow("add to empty") << QStringList {} << true << "p6" << QStringList { "p6" } << QList<int> { -1, -1, 0 };
    QTest::newRow("add m before its block") << QStringList { "f2", "m3", "m5" } << true << "m1"
                                            << QStringList { "f2", "m1", "m3", "m5" } << QList<int> { 0, 1, -1 };
    QTest::newRow("remove the only m") << QStringList { "f2", "m3", "p4" } << false << "m3"
                                       << QStringList { "f2", "p4" } << QList<int> { 0, -1, 1 };
    // Removing one of two copies leaves the other in place, so the f marker stays at 0.
    QTest::newRow("remove one of two f1")
        << QStringList { "f1", "f1", "f6" } << false << "f1" << QStringList { "f1", "f6" } << QList<int> { 0, -1, -1 };
    QTest::newRow("remove the only f") << QStringList { "f1", "m1", "p1" } << false << "f1"
                                       << QStringList { "m1", "p1" } << QList<int> { -1, 0, 1 };
    QTest::newRow("remove the last card")
        << QStringList { "p4" } << false << "p4" << QStringList {} << QList<int> { -1, -1, -1 };
    QTest::newRow("remove the last p of several kinds") << QStringList { "f1", "m2", "p3", "p5" } << false << "p5"
                                                        << QStringList { "f1", "m2", "p3" } << QList<int> { 0, 1, 2 };
    QTest::newRow("remove a kind not held")
        << QStringList { "f2", "m3" } << false << "p4" << QStringList { "f2", "m3" } << QList<int> { 0, 1, -1 };
    QTest::newRow("remove a value not held") << QStringList { "f2", "m3", "p4" } << false << "m5"
                                             << QStringList { "f2", "m3", "p4" } << QList<int> { 0, 1, 2 };
    // Removing a card the collection does not hold changes nothing.
    QTest::newRow("an f is not found in the m block")
        << QStringList { "m2", "p2" } << false << "f2" << QStringList { "m2", "p2" } << QList<int> { -1, 0, 1 };
}

void TestDeck::collection()
{
    QFETCH(QStringList, start);
    QFETCH(bool, add);
    QFETCH(QString, card);
    QFETCH(QStringList, after);
    QFETCH(QList<int>, markers);

    Deck deck(start);
    verifyConsistent(deck);
    const auto parsed = CardCode::parse(card);
    QVERIFY(parsed);
    if (add)
        deck.cards().AddCard(parsed->kind, parsed->value);
    else
        QCOMPARE(deck.cards().RemoveCard(parsed->kind, parsed->value), start != after);
    QCOMPARE(deck.lists().lstCards, after);
    QCOMPARE(QList<int>({ deck.cards().marker(CardKind::Flip), deck.cards().marker(CardKind::Minus),
                 deck.cards().marker(CardKind::Plus) }),
        markers);
    // Checking before and after catches both a bad load and a bad update of markers, counts or
    // visibility.
    verifyConsistent(deck);
}

void TestDeck::loadedScreen()
{
    Deck deck({ "f1", "f1", "m4", "p2", "p2", "p2" });
    FrmCards& screen = deck.cards();
    QCOMPARE(screen.mode(), DeckMode::Complete);
    QCOMPARE(screen.menuPlace(CardKind::Plus, 2).count.caption, QStringLiteral("3"));
    QCOMPARE(screen.menuPlace(CardKind::Flip, 1).number.caption, QStringLiteral("\u00B11"));
    QCOMPARE(screen.menuPlace(CardKind::Minus, 4).number.caption, QStringLiteral("-4"));
    QCOMPARE(screen.menuPlace(CardKind::Flip, 1).face.name, QStringLiteral("flip_plus"));
    QCOMPARE(screen.menuPlace(CardKind::Minus, 4).face.name, QStringLiteral("minus"));
    // Slot numbers start at 1: slot 3 shows side-deck entry 2 ("f2") and slot 10 shows entry 9
    // ("m6").
    QCOMPARE(screen.slot(3).deck.name, QStringLiteral("flip_plus"));
    QCOMPARE(screen.slot(3).dl.caption, QStringLiteral("\u00B12"));
    QCOMPARE(screen.slot(10).dl.caption, QStringLiteral("-6"));
    // Opens with buy and sell, the blocker over the menu, nothing else.
    QVERIFY(screen.buttonVisible(DeckButton::Buy) && screen.buttonVisible(DeckButton::Sell));
    QVERIFY(!screen.buttonVisible(DeckButton::Deck) && !screen.buttonVisible(DeckButton::Continue));
    QVERIFY(!screen.buttonVisible(DeckButton::Trade) && !screen.trade().visible);
    QVERIFY(screen.blockerVisible());
    QVERIFY(!screen.enabled());
    verifyConsistent(deck);
    // Loading the screen reset the table, which told the peer.
    QCOMPARE(deck.sent(), QStringList({ "[Rset]" }));
}

void TestDeck::findFreeDeckSpot_data()
{
    QTest::addColumn<QStringList>("side");
    QTest::addColumn<int>("spot");
    // FindFreeDeckSpot returns the 0-based index of the lowest "0" entry, or -99 when there is
    // none.
    QTest::newRow("full") << kFullDeck << -99;
    QStringList two = kFullDeck;
    two[2] = two[6] = "0";
    // With entries 2 and 6 empty, the lowest one wins.
    QTest::newRow("entries 2 and 6 empty") << two << 2;
    QStringList last = kFullDeck;
    last[9] = "0";
    QTest::newRow("last") << last << 9;
}

void TestDeck::findFreeDeckSpot()
{
    QFETCH(QStringList, side);
    QFETCH(int, spot);
    Deck deck({}, side);
    QCOMPARE(deck.cards().FindFreeDeckSpot(), spot);
}

void TestDeck::slotsAndMenu()
{
    Deck deck({ "m4" });
    deck.release();
    FrmCards& screen = deck.cards();

    // Slot 3 holds entry 2; its card goes back into the collection in sorted place and the entry
    // becomes "0". One empty slot switches to Filling, which hides the four buttons and the
    // blocker.
    screen.deck_Click(3); // f2 back to the collection
    QCOMPARE(deck.lists().lstSideDeck.at(2), QStringLiteral("0"));
    QCOMPARE(deck.lists().lstCards, QStringList({ "f2", "m4" }));
    QCOMPARE(screen.slot(3).deck.name, QString());
    QCOMPARE(screen.slot(3).dl.caption, QString());
    QCOMPARE(screen.mode(), DeckMode::Filling);
    QVERIFY(!screen.blockerVisible());
    for (const DeckButton button : { DeckButton::Buy, DeckButton::Sell, DeckButton::Deck, DeckButton::Continue })
        QVERIFY(!screen.buttonVisible(button));
    verifyConsistent(deck);

    screen.deck_Click(3); // already empty: nothing
    QCOMPARE(deck.lists().lstCards, QStringList({ "f2", "m4" }));
    // A second empty slot at entry 9 leaves the lowest free spot at 2.
    screen.deck_Click(10); // m6
    QCOMPARE(screen.mode(), DeckMode::Filling);
    QCOMPARE(deck.cards().FindFreeDeckSpot(), 2);

    // A menu click fills the lowest empty slot; the last copy leaves the menu.
    screen.menu_Click(CardKind::Minus, 4);
    // The empty entry 2 is filled first, before entry 9.
    QCOMPARE(deck.lists().lstSideDeck.at(2), QStringLiteral("m4"));
    QCOMPARE(screen.slot(3).dl.caption, QStringLiteral("-4"));
    const MenuPlace& m4 = screen.menuPlace(CardKind::Minus, 4);
    QVERIFY(!m4.face.visible && !m4.number.visible && !m4.count.visible);
    QCOMPARE(m4.count.caption, QStringLiteral("0"));
    QCOMPARE(screen.mode(), DeckMode::Filling);
    // A hidden place cannot be clicked.
    screen.menu_Click(CardKind::Minus, 4);
    // p3 is not in the collection, so its place is hidden and the click changes nothing; the free
    // spot stays at 9.
    screen.menu_Click(CardKind::Plus, 3);
    QCOMPARE(deck.cards().FindFreeDeckSpot(), 9);

    // The tenth slot completes the deck: mode 4 with confirm and the blocker.
    screen.menu_Click(CardKind::Flip, 2);
    QCOMPARE(deck.lists().lstSideDeck.at(9), QStringLiteral("f2"));
    QCOMPARE(screen.mode(), DeckMode::Complete);
    QVERIFY(screen.buttonVisible(DeckButton::Continue));
    QVERIFY(screen.blockerVisible());
    QVERIFY(screen.buttonVisible(DeckButton::Buy) && screen.buttonVisible(DeckButton::Sell));
    // Of the cards that left the deck, only m6 was never put back.
    QCOMPARE(deck.lists().lstCards, QStringList({ "m6" }));
    // Blocked: a menu click does nothing.
    screen.menu_Click(CardKind::Minus, 6);
    QCOMPARE(deck.lists().lstCards, QStringList({ "m6" }));
    verifyConsistent(deck);
}

void TestDeck::emptySlotOnLoad()
{
    QStringList side = kFullDeck;
    side[2] = side[6] = "0";
    Deck deck({ "p3", "m2" }, side);
    FrmCards& screen = deck.cards();
    // Loading did not try to draw the "0" entries, so no error box appeared.
    QVERIFY(deck.platform.boxes->shown.isEmpty()); // "0" never reached the drawing
    QCOMPARE(screen.slot(3).deck.name, QString());
    QCOMPARE(screen.slot(3).dl.caption, QString());
    QCOMPARE(screen.mode(), DeckMode::Filling);
    QVERIFY(!screen.blockerVisible());

    // The wager's release brings no confirm while a slot is empty, and confirm refuses it.
    deck.release();
    QVERIFY(!screen.buttonVisible(DeckButton::Continue));
    screen.cmdcontinue_Click();
    QVERIFY(!screen.confirmed());
    QVERIFY(!deck.sent().contains("[Play]"));

    // p3 fills entry 2, the lowest free spot, which leaves entry 6 next; m2 then completes the
    // deck.
    screen.menu_Click(CardKind::Plus, 3);
    QCOMPARE(screen.FindFreeDeckSpot(), 6);
    QCOMPARE(screen.mode(), DeckMode::Filling);
    screen.menu_Click(CardKind::Minus, 2);
    QCOMPARE(screen.mode(), DeckMode::Complete);
    QVERIFY(screen.buttonVisible(DeckButton::Continue));
    screen.cmdcontinue_Click();
    QVERIFY(screen.confirmed());
    QVERIFY(deck.sent().contains("[Play]"));
}

void TestDeck::inputWaitsForTheWager()
{
    Deck deck({ "m4" });
    FrmCards& screen = deck.cards();
    // Until the wager is accepted, slot and shop clicks are ignored: the side deck and the mode
    // stay as loaded.
    screen.deck_Click(1);
    screen.cmdBuy_Click();
    QCOMPARE(deck.lists().lstSideDeck, kFullDeck);
    QCOMPARE(screen.mode(), DeckMode::Complete);

    // The two arguments become the wager and credits labels, and acceptance unlocks the screen.
    deck.cards().wagerAccepted("25", "175");
    QCOMPARE(screen.lblWager(), QStringLiteral("25"));
    QCOMPARE(screen.lblCredits(), QStringLiteral("175"));
    // Confirm answers at once: nothing holds it back unexplained.
    QVERIFY(screen.buttonVisible(DeckButton::Continue));
    screen.cmdcontinue_Click();
    QVERIFY(screen.confirmed());
}

void TestDeck::modes_data()
{
    QTest::addColumn<QList<DeckMode>>("clicks");
    // Flags for the buy, sell, deck and continue buttons, in that order.
    QTest::addColumn<QList<bool>>("buttons"); // buy, sell, deck, continue
    QTest::addColumn<bool>("blocker");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<QString>("trade");
    QTest::addColumn<QString>("costTitle");

    // In a shop mode the trade panel shows, the blocker hides and the deck button offers a way
    // back; each mode hides its own button.
    QTest::newRow("buy") << QList<DeckMode> { DeckMode::Buying } << QList<bool> { false, true, true, false } << false
                         << true << "buy"
                         << "Cost";
    QTest::newRow("sell") << QList<DeckMode> { DeckMode::Selling } << QList<bool> { true, false, true, false } << false
                          << true << "sell"
                          << "Value";
    QTest::newRow("buy then sell") << QList<DeckMode> { DeckMode::Buying, DeckMode::Selling }
                                   << QList<bool> { true, false, true, false } << false << true << "sell"
                                   << "Value";
    QTest::newRow("sell then buy") << QList<DeckMode> { DeckMode::Selling, DeckMode::Buying }
                                   << QList<bool> { false, true, true, false } << false << true << "buy"
                                   << "Cost";
    // Going back to the deck restores the blocker and Continue and hides the panel; the trade
    // caption keeps "buy" from the last shop mode.
    QTest::newRow("buy then deck") << QList<DeckMode> { DeckMode::Buying, DeckMode::Complete }
                                   << QList<bool> { true, true, false, true } << true << false << "buy"
                                   << "Cost";
}

void TestDeck::modes()
{
    QFETCH(QList<DeckMode>, clicks);
    QFETCH(QList<bool>, buttons);
    QFETCH(bool, blocker);
    QFETCH(bool, panel);
    QFETCH(QString, trade);
    QFETCH(QString, costTitle);

    Deck deck({ "p2", "f6" });
    deck.release();
    FrmCards& screen = deck.cards();
    for (const DeckMode mode : clicks) {
        // The number of sounds is taken before each click, so each click must add exactly one
        // click.wav.
        const int sounds = int(deck.platform.sounds->played.size());
        if (mode == DeckMode::Buying)
            screen.cmdBuy_Click();
        else if (mode == DeckMode::Selling)
            screen.cmdSell_Click();
        else
            screen.cmdDeck_Click();
        QCOMPARE(screen.mode(), mode);
        QCOMPARE(deck.platform.sounds->played.mid(sounds), QStringList({ "click.wav" }));
    }
    const QList<bool> shown { screen.buttonVisible(DeckButton::Buy), screen.buttonVisible(DeckButton::Sell),
        screen.buttonVisible(DeckButton::Deck), screen.buttonVisible(DeckButton::Continue) };
    QCOMPARE(shown, buttons);
    QCOMPARE(screen.blockerVisible(), blocker);
    QCOMPARE(screen.trade().visible, panel);
    QCOMPARE(screen.buttonCaption(DeckButton::Trade), trade);
    QCOMPARE(screen.trade().lblBuyorSell, costTitle);
    // The trade button stays hidden while no card is selected.
    QVERIFY(!screen.buttonVisible(DeckButton::Trade));
    // A button that is not shown does nothing.
    const DeckMode before = screen.mode();
    // Clicks on hidden buttons must leave the mode where it was.
    if (!buttons[0])
        screen.cmdBuy_Click();
    if (!buttons[1])
        screen.cmdSell_Click();
    if (!buttons[2])
        screen.cmdDeck_Click();
    QCOMPARE(screen.mode(), before);
}

// Buy mode offers every card the credits cover, owned or not. The prices these tests imply fall as
// the value rises: 100 buys only +6, 220 adds -5 and ±5, 600 adds ±4 to ±6, and 1400 covers the ±1
// as well.
void TestDeck::buyOffer_data()
{
    QTest::addColumn<qint64>("credits");
    QTest::addColumn<QStringList>("offered");
    const QStringList all { "+1", "+2", "+3", "+4", "+5", "+6", "-1", "-2", "-3", "-4", "-5", "-6" };
    QTest::newRow("600") << qint64(600) << QStringList { "\u00B14", "\u00B15", "\u00B16" } + all;
    QTest::newRow("99") << qint64(99) << QStringList {};
    QTest::newRow("100, the cheapest, exactly") << qint64(100) << QStringList { "+6" };
    QTest::newRow("220") << qint64(220) << QStringList { "-5", "-6", "+5", "+6" };
    QTest::newRow("1400") << qint64(1400)
                          << QStringList { "\u00B11", "\u00B12", "\u00B13", "\u00B14", "\u00B15", "\u00B16" } + all;
}

void TestDeck::buyOffer()
{
    QFETCH(qint64, credits);
    QFETCH(QStringList, offered);
    // The collection holds m2 and two p6, so the offer can be compared with what is owned once the
    // shop is left.
    Deck deck({ "m2", "p6", "p6" }, kFullDeck, credits);
    deck.release();
    FrmCards& screen = deck.cards();
    screen.cmdBuy_Click();
    QStringList shown = visibleCards(screen);
    shown.sort();
    offered.sort();
    QCOMPARE(shown, offered);
    QCOMPARE(screen.lblCredits(), QString::number(credits));
    // No counts in buy mode, owned or not.
    for (const CardKind kind : kKinds) {
        for (int value = 1; value <= FrmCards::kValues; ++value)
            QVERIFY(!screen.menuPlace(kind, value).count.visible);
    }
    // Leaving buy mode shows only what is owned, with counts.
    screen.cmdSell_Click();
    shown = visibleCards(screen);
    shown.sort();
    QCOMPARE(shown, QStringList({ "+6", "-2" }));
    QVERIFY(screen.menuPlace(CardKind::Plus, 6).count.visible);
    QCOMPARE(screen.menuPlace(CardKind::Plus, 6).count.caption, QStringLiteral("2"));
}

void TestDeck::selection()
{
    Deck deck({ "f1", "f1" }, kFullDeck, 1400);
    deck.release();
    FrmCards& screen = deck.cards();
    screen.cmdSell_Click();
    // Selling f1 fills the panel: its caption and picture, a price of 700 (half of its 1400 buy
    // price), the 2 copies owned and the code itself.
    screen.menu_Click(CardKind::Flip, 1);
    QCOMPARE(screen.trade().tradecardval, QStringLiteral("\u00B11"));
    QCOMPARE(screen.trade().tradecard.name, QStringLiteral("flip_plus"));
    QCOMPARE(screen.trade().lblCost, QStringLiteral("700"));
    QCOMPARE(screen.trade().lblAmount, QStringLiteral("2"));
    QCOMPARE(screen.trade().lblCard, QStringLiteral("f1"));
    QVERIFY(screen.buttonVisible(DeckButton::Trade));
    QCOMPARE(screen.buttonCaption(DeckButton::Trade), QStringLiteral("sell"));

    // Every mode change clears the selection.
    screen.cmdBuy_Click();
    // "?" is what the panel shows with nothing selected.
    QCOMPARE(screen.trade().tradecardval, QStringLiteral("?"));
    QCOMPARE(screen.trade().lblCost, QStringLiteral("?"));
    QCOMPARE(screen.trade().lblAmount, QStringLiteral("?"));
    QCOMPARE(screen.trade().tradecard.name, QString());
    QVERIFY(!screen.buttonVisible(DeckButton::Trade));

    screen.menu_Click(CardKind::Flip, 1);
    QCOMPARE(screen.trade().lblCost, QStringLiteral("1400"));
    // In buy mode the panel's amount field shows "-".
    QCOMPARE(screen.trade().lblAmount, QStringLiteral("-"));
    QCOMPARE(screen.buttonCaption(DeckButton::Trade), QStringLiteral("buy"));
    // A card the player cannot afford is not offered and cannot be selected.
    deck.lists().setNumber(Detail::Credits, 500);
    screen.cmdDeck_Click();
    screen.cmdBuy_Click();
    screen.menu_Click(CardKind::Flip, 6);
    QCOMPARE(screen.trade().tradecardval, QStringLiteral("\u00B16"));
    // A click on a card that is not offered keeps the earlier selection.
    screen.menu_Click(CardKind::Minus, 1);
    QCOMPARE(screen.trade().tradecardval, QStringLiteral("\u00B16"));
}

void TestDeck::buyAndSell()
{
    Deck deck({ "m5" }, kFullDeck, 2000);
    deck.release();
    FrmCards& screen = deck.cards();
    // Log lines are put in front of the earlier output, newest first, each ending in \r\n.
    const QString earlier = screen.txtOutput();

    screen.cmdBuy_Click();
    screen.menu_Click(CardKind::Flip, 1);
    screen.cmdTrade_Click();
    QCOMPARE(deck.platform.sounds->played.last(), QStringLiteral("beep.wav"));
    // 2000 − 1400 = 600. The mode stays Buying, but the selection is cleared, so the trade button
    // hides.
    QCOMPARE(deck.lists().number(Detail::Credits), 600);
    QCOMPARE(screen.lblCredits(), QStringLiteral("600"));
    QCOMPARE(deck.lists().lstCards, QStringList({ "f1", "m5" }));
    QCOMPARE(screen.mode(), DeckMode::Buying);
    QVERIFY(!screen.buttonVisible(DeckButton::Trade));
    QVERIFY(!screen.menuPlace(CardKind::Flip, 1).face.visible); // 1400 is out of reach now
    QCOMPARE(screen.txtOutput(), "[Purchased \u00B11 card for 1400 credits]\r\n" + earlier);

    // 600 credits buy the +1 and leave nothing to buy.
    screen.menu_Click(CardKind::Plus, 1);
    screen.cmdTrade_Click();
    // 600 − 600 = 0, and at zero credits the buy offer is empty.
    QCOMPARE(deck.lists().number(Detail::Credits), 0);
    QVERIFY(visibleCards(screen).isEmpty());
    QVERIFY(screen.txtOutput().startsWith(
        "[Purchased +1 card for 600 credits]\r\n[Purchased \u00B11 card for 1400 credits]\r\n"));

    // Selling back pays half.
    screen.cmdSell_Click();
    screen.menu_Click(CardKind::Flip, 1);
    screen.cmdTrade_Click();
    // Selling the ±1 bought for 1400 gives back 700, so 0 + 700 = 700.
    QCOMPARE(deck.lists().number(Detail::Credits), 700);
    QVERIFY(screen.txtOutput().startsWith("[Sold \u00B11 card for a gain of 700 credits]\r\n"));

    // The only m5: sold, gone from the collection and from the menu.
    screen.menu_Click(CardKind::Minus, 5);
    QCOMPARE(screen.trade().lblAmount, QStringLiteral("1"));
    screen.cmdTrade_Click();
    // The -5 sells for 110, half of 220, so 700 + 110 = 810. Its last copy leaves the collection,
    // which now holds only the p1 bought earlier.
    QCOMPARE(deck.lists().number(Detail::Credits), 810);
    QCOMPARE(deck.lists().lstCards, QStringList({ "p1" }));
    QVERIFY(screen.txtOutput().startsWith("[Sold -5 card for a gain of 110 credits]\r\n"));
    QVERIFY(!screen.menuPlace(CardKind::Minus, 5).face.visible);
    // The place is hidden now, so the click selects nothing and a trade click changes no credits.
    screen.menu_Click(CardKind::Minus, 5);
    QVERIFY(!screen.buttonVisible(DeckButton::Trade));
    screen.cmdTrade_Click();
    QCOMPARE(deck.lists().number(Detail::Credits), 810);
    verifyConsistent(deck);
    // Nothing of the shop goes over the wire.
    QCOMPARE(deck.sent(), QStringList({ "[Rset]" }));
}

void TestDeck::handDraw_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QStringList>("hand");
    // ScriptedRandom replays these values. drawHand returns five entries, and the test checks the
    // four after the first. The hand keeps side-deck order, and each f card comes out as g, as in
    // "g5".
    QTest::newRow("always the header first, then the front")
        << QList<double> { 0.0 } << QStringList { "p4", "p4", "g5", "m6" };
    QTest::newRow("always the end") << QList<double> { 0.99 } << QStringList { "p1", "p1", "g2", "g2" };
    QTest::newRow("the middle") << QList<double> { 0.5 } << QStringList { "p1", "p1", "g5", "m6" };
    // A source returning 1.0 gives the same hand as 0.99, so no index runs past the end of the
    // deck.
    QTest::newRow("a source at 1.0 stays in range") << QList<double> { 1.0 } << QStringList { "p1", "p1", "g2", "g2" };
}

void TestDeck::handDraw()
{
    QFETCH(QList<double>, draws);
    QFETCH(QStringList, hand);
    ScriptedRandom random(draws);
    const QStringList drawn = drawHand(kFullDeck, random);
    QCOMPARE(drawn.size(), 5);
    QCOMPARE(drawn.mid(1), hand);
    // Only the four cards after the first entry are checked, and none may be an f.
    for (const QString& card : drawn.mid(1))
        QVERIFY2(isHandCard(card), qPrintable(card));
}

// Each mode says what a click does; the shop shows what the player cannot afford too, dimmed and
// not clickable; the trade panel names copies owned or left, never a bare "-".
void TestDeck::hintsAndShopTexts()
{
    // The collection holds two m6, and 600 credits cover ±4 but not ±1.
    Deck deck({ "p1", "p1", "f2", "f2", "m3", "m3", "p4", "p4", "f5", "m6", "m6" }, kFullDeck, 600);
    FrmCards& cards = deck.cards();
    QCOMPARE(cards.hint(), QStringLiteral("Agree on the wager first; then the deck is yours to change"));
    deck.release();
    QCOMPARE(cards.hint(), QStringLiteral("Click a side-deck card to swap it out"));
    QVERIFY(cards.slotTip(1).contains("click to take it out"));
    cards.cmdBuy_Click();
    QCOMPARE(cards.hint(), QStringLiteral("Pick a card to buy"));
    QVERIFY(cards.menuAffordable(CardKind::Flip, 4));
    QVERIFY(!cards.menuShowsUnaffordable(CardKind::Flip, 4));
    QVERIFY(cards.menuShowsUnaffordable(CardKind::Flip, 1));
    QVERIFY(!cards.menuTakesClick(CardKind::Flip, 1));
    QCOMPARE(cards.menuTip(CardKind::Flip, 1), QStringLiteral("\u00B11 costs 1400 credits; you have 600"));
    // With nothing selected, the cost and amount texts are empty rather than "?" or "-".
    QCOMPARE(cards.tradeCostText(), QString());
    QCOMPARE(cards.tradeAmountText(), QString());
    cards.menu_Click(CardKind::Minus, 6);
    QCOMPARE(cards.trade().lblAmount, QStringLiteral("-")); // the design's field stays as it was
    QCOMPARE(cards.tradeAmountTitle(), QStringLiteral("Owned:"));
    QCOMPARE(cards.tradeAmountText(), QStringLiteral("2"));
    // The -6 costs 140, below 600, and the collection holds two copies.
    QCOMPARE(cards.tradeCostText(), QStringLiteral("140"));
    QCOMPARE(cards.buttonTip(DeckButton::Trade), QStringLiteral("Buy -6 for 140 credits"));
    cards.cmdSell_Click();
    QCOMPARE(cards.hint(), QStringLiteral("Pick a card to sell"));
    QVERIFY(!cards.menuShowsUnaffordable(CardKind::Flip, 1));
    cards.menu_Click(CardKind::Minus, 6);
    QCOMPARE(cards.tradeAmountTitle(), QStringLiteral("# Left:"));
    QCOMPARE(cards.tradeAmountText(), QStringLiteral("2"));
    cards.cmdDeck_Click();
    // Slot 1 is emptied from Complete mode, which switches the screen to Filling and changes the
    // hint and the slot's tooltip.
    cards.deck_Click(1);
    QCOMPARE(cards.hint(), QStringLiteral("Pick a card from your collection for the empty slot"));
    QCOMPARE(cards.slotTip(1), QStringLiteral("An empty slot: pick a card from your collection for it"));
    for (const DeckButton button : { DeckButton::Buy, DeckButton::Sell, DeckButton::Deck, DeckButton::Continue })
        QVERIFY(!cards.buttonTip(button).isEmpty());
}

void TestDeck::confirm()
{
    Deck deck({ "p6" });
    deck.release();
    FrmCards& screen = deck.cards();
    // m6 goes back into the collection and p6 fills its entry 9. QTRY waits because Continue may
    // appear only after a delay.
    screen.deck_Click(10);
    screen.menu_Click(CardKind::Plus, 6);
    QTRY_VERIFY(screen.buttonVisible(DeckButton::Continue));
    // The cards screen is shown first, so the test can see that confirming hides it.
    deck.game->showScreen(Screen::Cards);

    screen.cmdcontinue_Click();
    QVERIFY(screen.confirmed());
    QCOMPARE(deck.platform.sounds->played.last(), QStringLiteral("click.wav"));
    // After the reset come the play message and a chat line saying the player is ready, in that
    // order.
    QCOMPARE(deck.sent(), QStringList({ "[Rset]", "[Play]", "[Chat][Ann is ready to play.]" }));
    QVERIFY(!deck.game->isShowing(Screen::Cards));
    QVERIFY(deck.game->isShowing(Screen::Main));
    QVERIFY(deck.game->isShowing(Screen::Waiting));
    FrmMain& table = deck.game->currentOrNewMatch().table();
    QVERIFY(!table.enabled());
    // The table holds the hand drawn from the confirmed deck: entries 6 to 9, with f5 played as
    // g5.
    QCOMPARE(table.lstYourDeck(), QStringList({ "p4", "p4", "g5", "p6" }));
    QVERIFY(deck.game->currentOrNewMatch().waiting().isWaiting());

    // A second click sends nothing more.
    screen.cmdcontinue_Click();
    QCOMPARE(deck.sent().count("[Play]"), 1);

    // The file holds the deck the hand was drawn from.
    QTRY_VERIFY(deck.game->archive().isIdle());
    const auto saved = readSavedProfile(deck.platform.dir.path());
    QVERIFY(saved);
    QStringList side = kFullDeck;
    side[9] = "p6";
    QCOMPARE(saved->lstSideDeck, side);
    QCOMPARE(saved->lstCards, QStringList({ "m6" }));
}

using DeckState = std::function<void(Deck&)>;
// Lets a std::function stored as DeckState be a data column.
Q_DECLARE_METATYPE(DeckState)

void TestDeck::clickableMeansTakesClick_data()
{
    // Each row brings a fresh deck to one state of the screen before any probe click.
    QTest::addColumn<DeckState>("reach");
    QTest::newRow("before the wager") << DeckState([](Deck&) {});
    QTest::newRow("deck complete") << DeckState([](Deck& d) { d.release(); });
    QTest::newRow("filling") << DeckState([](Deck& d) {
        d.release();
        d.cards().deck_Click(10);
    });
    QTest::newRow("buying") << DeckState([](Deck& d) {
        d.release();
        d.cards().cmdBuy_Click();
    });
    QTest::newRow("selling") << DeckState([](Deck& d) {
        d.release();
        d.cards().cmdSell_Click();
    });
    QTest::newRow("confirmed") << DeckState([](Deck& d) {
        d.release();
        // Continue may appear after a delay, so this row waits for it before confirming.
        QVERIFY(QTest::qWaitFor([&d] { return d.cards().buttonVisible(DeckButton::Continue); }));
        d.cards().cmdcontinue_Click();
    });
}

// A slot or menu place shows as clickable exactly when a click on it changes the deck, the mode or
// the selection.
void TestDeck::clickableMeansTakesClick()
{
    QFETCH(DeckState, reach);
    const auto clicked
        = [&](const std::function<bool(FrmCards&)>& predicted, const std::function<void(FrmCards&)>& click) {
              // A short confirm delay: the confirmed row waits for it at every click.
              Deck deck({ "p2", "p2", "f6", "m1" }, kFullDeck, 200, 0.005);
              reach(deck);
              const auto state = [&deck] {
                  const FrmCards& c = deck.cards();
                  return QStringList { deck.lists().lstSideDeck.join(' '), deck.lists().lstCards.join(' '),
                      QString::number(int(c.mode())), c.trade().lblCard, c.trade().tradecardval };
              };
              const QStringList before = state();
              const bool shown = predicted(deck.cards());
              click(deck.cards());
              // shown is what the screen claimed before the click; the second value says whether
              // the click changed anything.
              return std::pair { shown, state() != before };
          };
    // Index 0 and kSlots + 1 lie outside the slots, so they must be neither clickable nor change
    // anything.
    for (int index = 0; index <= FrmCards::kSlots + 1; ++index) {
        const auto [shown, took] = clicked(
            [index](FrmCards& c) { return c.slotTakesClick(index); }, [index](FrmCards& c) { c.deck_Click(index); });
        QVERIFY2(shown == took, qPrintable(QStringLiteral("slot %1").arg(index)));
    }
    for (const CardKind kind : kKinds) {
        // Values 0 and kValues + 1 likewise probe one step past each end of the menu.
        for (int value = 0; value <= FrmCards::kValues + 1; ++value) {
            const auto [shown, took] = clicked([=](FrmCards& c) { return c.menuTakesClick(kind, value); },
                [=](FrmCards& c) { c.menu_Click(kind, value); });
            QVERIFY2(shown == took, qPrintable(code(kind, value)));
        }
    }
}

QTEST_GUILESS_MAIN(TestDeck)
#include "test_deck.moc"
