/*
 * Checks the card layer from text to pixels: CardCode parsing and printing, the predicates that
 * say where a code may go, DrawCard and the show and hide helpers acting on plain CardPicture and
 * CardLabel values, the Graphics pixmaps looked up by name and device pixel ratio, and
 * CardFaceWidget's painting. Each _data slot fills the table that its same-named test reads with
 * QFETCH. The helpers in the anonymous namespace render a widget onto a transparent image, so a
 * test can compare pixels against a bare picture. One test builds a Game on a TestPlatform to see
 * that a card DrawCard cannot show ends the game through a message box.
 */
#include "app/game.h"
#include "common/card_code.h"
#include "fake_platform.h"
#include "cards/card_face.h"
#include "cards/card_face_widget.h"
#include "cards/card_pictures.h"
#include "cards/graphics.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

#include "paint_counter.h"

// Lets QTest::addColumn<CardKind> and QFETCH keep the enum in data rows; without it the parse
// table would not compile.
Q_DECLARE_METATYPE(CardKind)

namespace {

// Premultiplied ARGB filled with transparent, so any pixel with nonzero alpha was painted
// afterwards; hasInk and the face comparisons depend on this blank start.
QImage transparentImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// What the widget draws by itself, without any window background.
QImage renderAlone(QWidget& widget)
{
    QImage image = transparentImage(widget.size());
    // An empty RenderFlags leaves out DrawWindowBackground and DrawChildren, so only the widget's
    // own paint output reaches the image.
    widget.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Scans row by row and stops at the first pixel with nonzero alpha; an image of zero width or
// height has no pixels and gives false.
bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}


} // namespace

class TestCards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data();
    void parse();
    void textRoundTrip();
    void predicates_data();
    void predicates();

    void drawCard_data();
    void drawCard();
    void drawCardRefuses_data();
    void drawCardRefuses();
    void undrawableCardEndsTheGame();
    void showAndHide();

    void pictureSizes_data();
    void pictureSizes();
    void picturesDistinct();
    void unknownPicture();
    void pictureCached();

    void faceWidgetDraws_data();
    void faceWidgetDraws();
    void faceWidgetRepaintsOnlyOnChange();
};

void TestCards::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<CardKind>("kind");
    QTest::addColumn<int>("value");

    QTest::newRow("n1") << "n1" << true << CardKind::Main << 1;
    QTest::newRow("n10") << "n10" << true << CardKind::Main << 10;
    QTest::newRow("p1") << "p1" << true << CardKind::Plus << 1;
    QTest::newRow("p6") << "p6" << true << CardKind::Plus << 6;
    QTest::newRow("m3") << "m3" << true << CardKind::Minus << 3;
    QTest::newRow("f4") << "f4" << true << CardKind::Flip << 4;
    QTest::newRow("g6") << "g6" << true << CardKind::FlipPlus << 6;
    QTest::newRow("h6") << "h6" << true << CardKind::FlipMinus << 6;
    QTest::newRow("h1") << "h1" << true << CardKind::FlipMinus << 1;

    // Rows made here only check that parse returns nothing, so their kind and value columns are
    // never read.
    const auto invalid
        = [](const char* tag, const QString& text) { QTest::newRow(tag) << text << false << CardKind::Main << 0; };
    invalid("capital kind", "P3");
    invalid("capital main", "N3");
    // The accepted range runs from 1 up to 6 for the side kinds and up to 10 for main cards, as
    // the valid rows and the "past" rows on each side show.
    invalid("zero plus", "p0");
    invalid("plus past 6", "p7");
    invalid("flip past 6", "f7");
    invalid("g past 6", "g7");
    invalid("main past 10", "n11");
    invalid("main zero", "n0");
    // Refused even though the number is 1, because an accepted text must print back exactly as it
    // was read.
    invalid("leading zero", "n01");
    invalid("leading zero side", "p03");
    invalid("sign", "p+3");
    invalid("minus sign", "m-1");
    invalid("blank inside", "p 3");
    invalid("blank before", " p3");
    invalid("blank after", "p3 ");
    invalid("empty", "");
    // "0" marks an empty side-deck slot (see predicates) but is not a card code.
    invalid("empty slot", "0");
    invalid("letter only", "p");
    invalid("unknown kind", "x1");
    invalid("two letters", "nn1");
    invalid("trailing letter", "n1a");
    // A number far past int's range must be refused rather than wrapped into a small value.
    invalid("long", "n100000000000000000000");
    // Only ASCII digits count; Unicode digits from other scripts are refused.
    invalid("arabic digit", QStringLiteral("p\u0663"));
    invalid("fullwidth digit", QStringLiteral("p\uFF13"));
}

void TestCards::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(CardKind, kind);
    QFETCH(int, value);

    const auto card = CardCode::parse(text);
    QCOMPARE(card.has_value(), valid);
    if (valid) {
        QCOMPARE(card->kind, kind);
        QCOMPARE(card->value, value);
        // For every valid row, text() must return the input unchanged, so parse and text() are
        // inverses on valid input.
        QCOMPARE(card->text(), text);
    }
}

// Goes through each kind and every value from 1 to maxValue(kind), printing and parsing it again;
// one past the top still prints, but parse must refuse it.
void TestCards::textRoundTrip()
{
    for (const CardKind kind :
        { CardKind::Main, CardKind::Plus, CardKind::Minus, CardKind::Flip, CardKind::FlipPlus, CardKind::FlipMinus }) {
        for (int value = 1; value <= maxValue(kind); ++value) {
            const CardCode card { kind, value };
            const auto back = CardCode::parse(card.text());
            QVERIFY2(back.has_value(), qPrintable(card.text()));
            QCOMPARE(*back, card);
        }
        QVERIFY(!CardCode::parse(CardCode { kind, maxValue(kind) + 1 }.text()));
    }
}

// A code may be a main-deck card, a side-deck card, allowed in a side-deck slot, or playable from
// the hand; the rows cover each mix of these.
void TestCards::predicates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("mainDeck");
    QTest::addColumn<bool>("sideDeck");
    QTest::addColumn<bool>("sideSlot");
    QTest::addColumn<bool>("hand");

    QTest::newRow("n1") << "n1" << true << false << false << false;
    QTest::newRow("n10") << "n10" << true << false << false << false;
    QTest::newRow("p3") << "p3" << false << true << true << true;
    QTest::newRow("m6") << "m6" << false << true << true << true;
    // f is the form kept in a side deck; in play it becomes g or h, so it is never a hand card.
    QTest::newRow("f2: in a side deck, never played unsigned") << "f2" << false << true << true << false;
    QTest::newRow("g2: played only") << "g2" << false << false << false << true;
    QTest::newRow("h6: played only") << "h6" << false << false << false << true;
    // The empty marker fits a slot but counts as no card; "00" fits nothing.
    QTest::newRow("empty slot") << "0" << false << false << true << false;
    QTest::newRow("double zero") << "00" << false << false << false << false;
    QTest::newRow("empty text") << "" << false << false << false << false;
    QTest::newRow("p7") << "p7" << false << false << false << false;
    QTest::newRow("n11") << "n11" << false << false << false << false;
    QTest::newRow("P3") << "P3" << false << false << false << false;
}

void TestCards::predicates()
{
    QFETCH(QString, text);
    QFETCH(bool, mainDeck);
    QFETCH(bool, sideDeck);
    QFETCH(bool, sideSlot);
    QFETCH(bool, hand);

    QCOMPARE(isMainDeckCard(text), mainDeck);
    QCOMPARE(isSideDeckCard(text), sideDeck);
    QCOMPARE(isSideDeckSlot(text), sideSlot);
    QCOMPARE(isHandCard(text), hand);
}

// oldCaption shows that drawing overwrites whatever caption was there. The picture follows the
// kind: f and g share flip_plus, h uses flip_minus, and only f has the ± caption.
void TestCards::drawCard_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("oldCaption");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("caption");

    QTest::newRow("n10") << "n10"
                         << ""
                         << "normal"
                         << "10";
    QTest::newRow("n1") << "n1"
                        << ""
                        << "normal"
                        << "1";
    QTest::newRow("p3") << "p3"
                        << ""
                        << "plus"
                        << "+3";
    QTest::newRow("m2 over +5") << "m2"
                                << "+5"
                                << "minus"
                                << "-2";
    QTest::newRow("f4") << "f4"
                        << ""
                        << "flip_plus" << QStringLiteral("\u00B14");
    QTest::newRow("f6") << "f6"
                        << ""
                        << "flip_plus" << QStringLiteral("\u00B16");
    QTest::newRow("g6") << "g6"
                        << ""
                        << "flip_plus"
                        << "+6";
    QTest::newRow("h6") << "h6"
                        << "-1"
                        << "flip_minus"
                        << "-6";
    QTest::newRow("h2") << "h2"
                        << ""
                        << "flip_minus"
                        << "-2";
    // Drawing takes the number as it is; range checks belong to whoever read the code.
    QTest::newRow("padded number") << "n010"
                                   << ""
                                   << "normal"
                                   << "10";
    QTest::newRow("out of range") << "p9"
                                  << ""
                                  << "plus"
                                  << "+9";
}

void TestCards::drawCard()
{
    QFETCH(QString, card);
    QFETCH(QString, oldCaption);
    QFETCH(QString, picture);
    QFETCH(QString, caption);

    // The picture starts as "silver" so that the test proves its name is replaced, not left as it
    // was.
    CardPicture location { QStringLiteral("silver"), true };
    CardLabel numberbox { oldCaption, true };
    QVERIFY(DrawCard(location, card, numberbox));
    QCOMPARE(location.name, picture);
    QCOMPARE(numberbox.caption, caption);
    QVERIFY(location.visible);
    QVERIFY(numberbox.visible);
}

// Each row is refused even by DrawCard's looser reading: a capital letter, the empty marker, a
// missing, signed, spaced or non-numeric number, or one too long to read.
void TestCards::drawCardRefuses_data()
{
    QTest::addColumn<QString>("card");

    QTest::newRow("capital") << "P3";
    QTest::newRow("empty slot") << "0";
    QTest::newRow("empty") << "";
    QTest::newRow("unknown letter") << "x1";
    QTest::newRow("no number") << "p";
    QTest::newRow("signed number") << "p-3";
    QTest::newRow("not a number") << "pa";
    QTest::newRow("blank") << "p 3";
    QTest::newRow("too long") << "n99999999999999999999";
}

void TestCards::drawCardRefuses()
{
    QFETCH(QString, card);

    CardPicture location { QStringLiteral("grey"), true };
    CardLabel numberbox { QStringLiteral("+5"), true };
    // On refusal the picture keeps its old name and stays visible, while the caption is cleared;
    // the test starts with "+5" so that the clearing can be seen.
    QVERIFY(!DrawCard(location, card, numberbox));
    QCOMPARE(location.name, QStringLiteral("grey"));
    QVERIFY(location.visible);
    QCOMPARE(numberbox.caption, QString());
}

void TestCards::undrawableCardEndsTheGame()
{
    TestPlatform platform;
    // boxes is taken from the platform before take() hands the platform to the Game, so the test
    // can still inspect the message boxes.
    FakeBoxes* boxes = platform.boxes;
    Game game(platform.take());
    CardPicture location;
    CardLabel numberbox;
    // A drawable card shows its caption and opens no box.
    game.DrawCard(location, QStringLiteral("h2"), numberbox);
    QCOMPARE(numberbox.caption, QStringLiteral("-2"));
    QVERIFY(boxes->shown.isEmpty());

    game.DrawCard(location, QStringLiteral("0"), numberbox);
    // QTRY_VERIFY lets the event loop run, so the game may end after DrawCard returns; exactly one
    // OK box must have been shown by then.
    QTRY_VERIFY(game.hasEnded());
    QCOMPARE(boxes->shown.size(), 1);
    QCOMPARE(boxes->shown.first().request.text, QStringLiteral("Duh, error, what card did you use?"));
    QCOMPARE(boxes->shown.first().request.title, QStringLiteral("Kelvex Zizoza"));
    QCOMPARE(boxes->shown.first().request.buttons, BoxButtons::Ok);
}

// numberbox starts hidden and amount visible, so the test can see that both calls set all three
// widgets however they started.
void TestCards::showAndHide()
{
    CardPicture location { QStringLiteral("plus"), true };
    CardLabel numberbox { QStringLiteral("+3"), false };
    CardLabel amount { QStringLiteral("2"), true };

    Cardhide(location, numberbox, amount);
    QVERIFY(!location.visible);
    QVERIFY(!numberbox.visible);
    QVERIFY(!amount.visible);

    CardShow(location, numberbox, amount);
    QVERIFY(location.visible);
    QVERIFY(numberbox.visible);
    QVERIFY(amount.visible);
    // Showing is not drawing: the content stays.
    QCOMPARE(location.name, QStringLiteral("plus"));
    QCOMPARE(numberbox.caption, QStringLiteral("+3"));
    QCOMPARE(amount.caption, QStringLiteral("2"));
}

// Each picture is listed at ratios 1 and 2, with row tags such as "plus@2".
void TestCards::pictureSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("dpr");

    const QList<std::pair<const char*, QSize>> expected {
        { "normal", QSize(49, 64) },
        { "plus", QSize(48, 64) },
        { "minus", QSize(48, 64) },
        { "flip_plus", QSize(48, 64) },
        { "flip_minus", QSize(48, 64) },
        { "silver", QSize(48, 64) },
        { "grey", QSize(48, 64) },
        { "win", QSize(17, 25) },
        { "flip", QSize(14, 14) },
    };
    for (const auto& [name, size] : expected) {
        for (const qreal dpr : { 1.0, 2.0 })
            QTest::addRow("%s@%g", name, dpr) << QString::fromLatin1(name) << size << dpr;
    }
}

// sizeOf and the pixmap agree on the logical size; the pixel size scales with the ratio, so
// "normal" at 2.0 is 98×128 pixels.
void TestCards::pictureSizes()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(qreal, dpr);

    QCOMPARE(picture::sizeOf(name), std::optional<QSize>(size));
    const Graphics graphics;
    const QPixmap pixmap = graphics.pixmap(name, dpr);
    QVERIFY(!pixmap.isNull());
    QCOMPARE(pixmap.devicePixelRatio(), dpr);
    QCOMPARE(pixmap.deviceIndependentSize().toSize(), size);
    QCOMPARE(pixmap.size(), size * dpr);
    QVERIFY2(hasInk(pixmap.toImage()), "the picture is blank");
}

void TestCards::picturesDistinct()
{
    const Graphics graphics;
    for (const qreal dpr : { 1.0, 2.0 }) {
        // Because j starts at i + 1, each unordered pair of kAll is compared once at each ratio.
        for (std::size_t i = 0; i < picture::kAll.size(); ++i) {
            for (std::size_t j = i + 1; j < picture::kAll.size(); ++j) {
                const QString a = picture::kAll[i].name;
                const QString b = picture::kAll[j].name;
                QVERIFY2(graphics.pixmap(a, dpr).toImage() != graphics.pixmap(b, dpr).toImage(),
                    qPrintable(QStringLiteral("%1 and %2 look the same").arg(a, b)));
            }
        }
    }
}

void TestCards::unknownPicture()
{
    const Graphics graphics;
    QVERIFY(graphics.pixmap(QStringLiteral("gold")).isNull());
    QVERIFY(graphics.pixmap(QString()).isNull());
    // Lookup is case sensitive: "Normal" is unknown even though "normal" exists.
    QVERIFY(graphics.pixmap(QStringLiteral("Normal")).isNull());
    QVERIFY(!picture::sizeOf(QStringLiteral("gold")));
}

void TestCards::pictureCached()
{
    const Graphics graphics;
    // The same name and ratio must give the same cacheKey, so pixmaps are reused per name and
    // ratio; a different ratio must give a different pixmap.
    const qint64 once = graphics.pixmap(QStringLiteral("plus"), 2.0).cacheKey();
    QCOMPARE(graphics.pixmap(QStringLiteral("plus"), 2.0).cacheKey(), once);
    QVERIFY(graphics.pixmap(QStringLiteral("plus"), 1.0).cacheKey() != once);
}

void TestCards::faceWidgetDraws_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pictureVisible");
    QTest::addColumn<bool>("numberVisible");
    QTest::addColumn<bool>("expectPicture");
    QTest::addColumn<bool>("expectNumber");

    QTest::newRow("all shown") << "plus" << true << true << true << true;
    QTest::newRow("number hidden") << "plus" << true << false << true << false;
    QTest::newRow("picture hidden") << "plus" << false << true << false << true;
    QTest::newRow("all hidden") << "plus" << false << false << false << false;
    // "gold" names no picture, so with the number hidden the widget must draw nothing at all.
    QTest::newRow("unknown picture") << "gold" << true << false << false << false;
}

void TestCards::faceWidgetDraws()
{
    QFETCH(QString, name);
    QFETCH(bool, pictureVisible);
    QFETCH(bool, numberVisible);
    QFETCH(bool, expectPicture);
    QFETCH(bool, expectNumber);

    const Graphics graphics;
    CardFaceWidget widget(graphics);
    // 48×64 matches the "plus" picture, so the bare image lines up with what the widget would
    // paint.
    widget.resize(48, 64);
    widget.setFace(CardPicture { name, pictureVisible }, CardLabel { QStringLiteral("+3"), numberVisible });
    const QImage drawn = renderAlone(widget);

    // The reference holds only the picture that should show, drawn at the origin. With a number
    // expected the render must differ from it; otherwise it must match pixel for pixel, which also
    // catches a hidden part being painted.
    QImage bare = transparentImage(widget.size());
    if (expectPicture) {
        QPainter painter(&bare);
        painter.drawPixmap(0, 0, graphics.pixmap(name));
    }
    if (expectNumber)
        QVERIFY2(drawn != bare, "the number was not drawn");
    else
        QVERIFY2(drawn == bare, "something other than the visible parts was drawn");
}

void TestCards::faceWidgetRepaintsOnlyOnChange()
{
    const Graphics graphics;
    CardFaceWidget widget(graphics);
    // PaintCounter is installed as an event filter on the widget so the test can count its
    // repaints.
    PaintCounter counter;
    widget.installEventFilter(&counter);
    widget.setFace(CardPicture { QStringLiteral("minus"), true }, CardLabel { QStringLiteral("-2"), true });
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    // The first paint happens after the window is exposed, so the count is waited on before a
    // baseline is taken.
    QTRY_VERIFY(counter.count > 0);

    const int before = counter.count;
    widget.setFace(CardPicture { QStringLiteral("minus"), true }, CardLabel { QStringLiteral("-2"), true });
    // Setting an identical face must not schedule a repaint; the 50 ms wait gives one time to
    // arrive if it were scheduled.
    QTest::qWait(50);
    QCOMPARE(counter.count, before);

    // Only the caption changes here, and that alone must trigger a repaint.
    widget.setFace(CardPicture { QStringLiteral("minus"), true }, CardLabel { QStringLiteral("-3"), true });
    QTRY_VERIFY(counter.count > before);
}

QTEST_MAIN(TestCards)
#include "test_cards.moc"
