// Every screen fits a 1280 x 800 desktop (so 2560 x 1600 at twice the scale), and the table and the
// deck screen at their minimum a 1024 x 768 one; both scale their cards with the window and never let
// two cards overlap or a card be cut off, from their minimum size up; no lowercase letter is under
// 7 px at scale 1, and text stands out from its background.
// Run twice by CTest: as it is, and with QT_SCALE_FACTOR=2.

#include "app/game.h"
#include "app/link.h"
#include "cards/card_face_widget.h"
#include "cards/frm_cards.h"
#include "cards/frm_cards_screen.h"
#include "fake_platform.h"
#include "lobby/frm_connect.h"
#include "match/frm_main.h"
#include "match/frm_main_screen.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "peer_feed.h"
#include "profile/frm_player.h"
#include "screenshot.h"
#include "ui/colours.h"
#include "ui/label_button.h"
#include "ui/screen_flow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace {

// The desktop every screen must fit, in logical pixels, less room for a title bar and a frame.
constexpr QSize kDesktop(1280, 800);
constexpr QSize kFrame(16, 48);
// The smallest desktop the table and the deck screen must fit at their minimum size.
constexpr QSize kSmallDesktop(1024, 768);

bool scaledTwice() { return qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"); }

// A game in a lobby with Bob, a match whose deck screen and table exist.
struct Screens {
    Screens()
    {
        platform.installArchiver();
        Platform taken = platform.take();
        taken.port = freePort();
        game = std::make_unique<Game>(std::move(taken));
        flow = std::make_unique<ScreenFlow>(*game);
        game->showScreen(Screen::Player);
        game->player().setPlayerName("Ann");
        game->player().cmdcontinue_Click();
        game->link().lobby()->TCPConnected();
        // Through the pump, as a peer greets: the lobby then takes the rest of what is fed.
        feedPeer(*game, QStringLiteral("[Name]Bob"));
    }

    QWidget* deck()
    {
        game->currentOrNewMatch().loadCards();
        game->showScreen(Screen::Cards);
        return flow->widget(Screen::Cards);
    }

    QWidget* table()
    {
        game->currentOrNewMatch().setStarter(Role::Host);
        game->currentOrNewMatch().table().setLstYourDeck({ "m3", "g2", "p1", "p5" });
        game->currentOrNewMatch().waiting().startWaiting();
        feedPeer(*game, "[Play]");
        QTest::qWaitFor(
            [this] { return game->currentOrNewMatch().table().setRunning() && !game->currentOrNewMatch().table().dealPending(); }, 5000);
        return flow->widget(Screen::Main);
    }

    TestPlatform platform;
    std::unique_ptr<Game> game;
    std::unique_ptr<ScreenFlow> flow;
};

// The window's rectangle of a widget, and whether every widget above it shows it whole.
QRect inWindow(const QWidget& widget) { return QRect(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size()); }

bool shownWhole(const QWidget& widget)
{
    QRect r = inWindow(widget);
    for (const QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        const QRect upper = up->isWindow() ? QRect(QPoint(), up->size()) : inWindow(*up);
        if (!upper.contains(r))
            return false;
    }
    return true;
}

// Every card shown whole, none overlapping another.
void checkCards(QWidget& window)
{
    QList<CardFaceWidget*> cards;
    for (CardFaceWidget* card : window.findChildren<CardFaceWidget*>()) {
        if (card->isVisibleTo(&window))
            cards.append(card);
    }
    QVERIFY(cards.size() >= 10);
    for (int i = 0; i < cards.size(); ++i) {
        QVERIFY2(shownWhole(*cards[i]), qPrintable(cards[i]->objectName() + cards[i]->accessibleName()));
        for (int j = i + 1; j < cards.size(); ++j) {
            QVERIFY2(!inWindow(*cards[i]).intersects(inWindow(*cards[j])),
                qPrintable(QStringLiteral("%1 over %2")
                               .arg(cards[i]->objectName() + cards[i]->accessibleName(),
                                   cards[j]->objectName() + cards[j]->accessibleName())));
        }
    }
}

// A label's text fits in it (one-line labels) and nothing of it hangs out of its window.
void checkLabels(QWidget& window)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty())
            continue;
        QVERIFY2(shownWhole(*label), qPrintable(label->text()));
        if (!label->wordWrap() && label->textFormat() != Qt::RichText) {
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(needed <= label->contentsRect().width() + 1,
                qPrintable(
                    QStringLiteral("\"%1\" needs %2, has %3").arg(label->text()).arg(needed).arg(label->width())));
        }
    }
}

QString textOf(const QWidget& part)
{
    if (const auto* label = qobject_cast<const QLabel*>(&part))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&part))
        return button->text();
    return {};
}

QColor over(const QColor& colour, const QColor& background)
{
    const qreal a = colour.alphaF();
    return QColor::fromRgbF(colour.redF() * a + background.redF() * (1 - a),
        colour.greenF() * a + background.greenF() * (1 - a), colour.blueF() * a + background.blueF() * (1 - a));
}

// The height of a lowercase letter in this font, in pixels. Small caps draw lowercase as capitals
// of a font 0.7 times the size, so theirs is that font's cap height, not the x-height.
qreal lowercaseHeight(const QFont& font)
{
    if (font.capitalization() != QFont::SmallCaps)
        return QFontMetricsF(font).xHeight();
    QFont smaller = font;
    smaller.setCapitalization(QFont::MixedCase);
    if (font.pixelSize() > 0)
        smaller.setPixelSize(qRound(font.pixelSize() * 0.7));
    else
        smaller.setPointSizeF(font.pointSizeF() * 0.7);
    return QFontMetricsF(smaller).capHeight();
}

// Every widget that shows text, whatever its kind.
QList<QWidget*> textWidgets(QWidget& window)
{
    QList<QWidget*> texts;
    for (QWidget* part : window.findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(part);
        const auto* label = qobject_cast<QLabel*>(part);
        if ((label && !label->text().isEmpty()) || (button && !button->text().isEmpty())
            || qobject_cast<QLineEdit*>(part) || qobject_cast<QPlainTextEdit*>(part) || qobject_cast<QComboBox*>(part)
            || qobject_cast<QListWidget*>(part) || qobject_cast<LabelButton*>(part))
            texts.append(part);
    }
    return texts;
}

// No text with a lowercase letter under 7 pixels at scale 1.
void checkTextSize(QWidget& window)
{
    for (QWidget* part : textWidgets(window)) {
        const qreal height = lowercaseHeight(part->font()) * part->devicePixelRatioF();
        QVERIFY2(height >= 7.0,
            qPrintable(QStringLiteral("%1 (%2 \"%3\"): lowercase %4 px")
                           .arg(part->metaObject()->className(), part->objectName(), textOf(*part))
                           .arg(height)));
    }
}

// Text at 4.5:1 against the background, enabled and disabled alike.
void checkReadable(QWidget& window)
{
    checkTextSize(window);
    QList<QWidget*> texts;
    for (QWidget* part : window.findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(part) || qobject_cast<QLineEdit*>(part) || qobject_cast<QPlainTextEdit*>(part)
            || qobject_cast<LabelButton*>(part))
            texts.append(part);
    }
    for (QWidget* part : texts) {
        for (const auto group : { QPalette::Active, QPalette::Disabled }) {
            const QColor back = over(part->palette().color(group, part->backgroundRole()), colours::background);
            const QColor fore = over(part->palette().color(group, part->foregroundRole()), back);
            QVERIFY2(colours::contrast(fore, back) >= 4.5,
                qPrintable(QStringLiteral("%1 (%2): contrast %3")
                               .arg(part->metaObject()->className(), part->objectName())
                               .arg(colours::contrast(fore, back))));
        }
    }
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { colours::applyLook(*qApp); }
    void cardsFitAtEverySize_data();
    void cardsFitAtEverySize();
    void everyScreenFitsTheDesktop();
};

void TestScreenFit::cardsFitAtEverySize_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<QSize>("size"); // empty: the minimum size
    QTest::addColumn<QString>("shot");
    const bool twice = scaledTwice();
    QTest::newRow("table at its minimum") << true << QSize() << (twice ? "table-scale-2" : "table-minimum");
    QTest::newRow("table maximised") << true << QSize(1900, 1040) << (twice ? "" : "table-maximised");
    QTest::newRow("table long and low") << true << QSize(1900, 700) << "";
    QTest::newRow("deck at its minimum") << false << QSize() << (twice ? "deck-scale-2" : "deck-minimum");
    QTest::newRow("deck maximised") << false << QSize(1900, 1040) << (twice ? "" : "deck-maximised");
}

void TestScreenFit::cardsFitAtEverySize()
{
    QFETCH(bool, table);
    QFETCH(QSize, size);
    QFETCH(QString, shot);
    Screens s;
    QWidget* window = table ? s.table() : s.deck();
    QVERIFY(window);
    const QSize base
        = table ? static_cast<FrmMainScreen*>(window)->baseSize() : static_cast<FrmCardsScreen*>(window)->baseSize();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->minimumSize(), base);
    if (!scaledTwice()) {
        const QSize room = kSmallDesktop - kFrame;
        QVERIFY2(base.width() <= room.width() && base.height() <= room.height(),
            qPrintable(QStringLiteral("minimum %1 x %2").arg(base.width()).arg(base.height())));
    }
    // Smaller than its minimum it does not go.
    window->resize(200, 150);
    QCOMPARE(window->size(), base);
    if (!size.isEmpty())
        window->resize(size);
    QTest::qWait(30);
    QApplication::processEvents();
    const qreal scale
        = table ? static_cast<FrmMainScreen*>(window)->scale() : static_cast<FrmCardsScreen*>(window)->scale();
    if (size.isEmpty())
        QCOMPARE(scale, 1.0);
    else
        QVERIFY2(scale > 1.2, qPrintable(QString::number(scale))); // a big window has big cards
    checkCards(*window);
    checkLabels(*window);
    if (!shot.isEmpty())
        saveScreenshot(window, shot);
}

void TestScreenFit::everyScreenFitsTheDesktop()
{
    Screens s;
    QList<QPair<QString, QWidget*>> screens;
    screens.append({ "lobby", s.flow->widget(Screen::Connect) });
    screens.append({ "deck", s.deck() });
    s.game->currentOrNewMatch().loadWager();
    screens.append({ "wager", (s.game->showScreen(Screen::Wager), s.flow->widget(Screen::Wager)) });
    screens.append({ "table", s.table() });
    s.game->showScreen(Screen::Player);
    screens.append({ "setup", s.flow->widget(Screen::Player) });
    for (const auto& [name, window] : screens) {
        QVERIFY2(window, qPrintable(name));
        window->adjustSize();
        const QSize room = kDesktop - kFrame;
        QVERIFY2(window->size().width() <= room.width() && window->size().height() <= room.height(),
            qPrintable(QStringLiteral("%1 is %2 x %3").arg(name).arg(window->width()).arg(window->height())));
        QVERIFY2(window->minimumSize().width() <= room.width() && window->minimumSize().height() <= room.height(),
            qPrintable(name));
        if (!scaledTwice())
            checkReadable(*window);
    }
}

QTEST_MAIN(TestScreenFit)
#include "test_screen_fit.moc"
