/*
 * Draws the start screen from the FrmSplash model and passes every mouse press and key press to
 * it. The constructor ties the model's changed signal to update(), so a new click line or a
 * finished load repaints the whole widget. paintEvent centres one card per letter of kLetters,
 * staggers the odd ones, and prints the tagline, the model's lblClick and the version. Closing the
 * window ends the program.
 */
#include "profile/frm_splash_screen.h"

#include "app/dev_hooks.h"
#include "app/game.h"
#include "cards/card_pictures.h"
#include "profile/frm_splash.h"
#include "ui/colours.h"

#include <QCloseEvent>
#include <QPainter>

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 250;
constexpr int kCardGap = 14;
// The six cards behind the letters, in the colours of the side deck.
const char* const kHeaderPictures[] = { "plus", "minus", "flip_plus", "normal", "flip_minus", "plus" };

} // namespace

FrmSplashScreen::FrmSplashScreen(Game& game, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint)
    , m_game(game)
    , m_model(game.splash())
{
    colours::applyLook(*this);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // qOverload picks the no-argument update() among QWidget's overloads.
    connect(&m_model, &FrmSplash::changed, this, qOverload<>(&QWidget::update));
}

void FrmSplashScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), colours::background);
    painter.setPen(QPen(colours::normal, 2));
    painter.drawRect(rect().adjusted(4, 4, -5, -5));

    const QString letters = FrmSplash::kLetters;
    // Every card is drawn at the Plus picture's size.
    const QSize card = *picture::sizeOf(picture::Plus);
    // With six letters and a card 50 wide: 6*50 + 5*14 = 370, so x starts at (420 - 370) / 2 = 25.
    const int rowWidth = int(letters.size()) * card.width() + (int(letters.size()) - 1) * kCardGap;
    int x = (width() - rowWidth) / 2;
    const int y = 46;
    painter.setFont(colours::gameFont(22, true));
    for (qsizetype i = 0; i < letters.size(); ++i) {
        // kHeaderPictures holds six names, so kLetters is read only as far as six letters.
        const QString name = QString::fromLatin1(kHeaderPictures[i]);
        // Odd-indexed cards sit 8 pixels lower, giving the staggered row.
        const QRect place(QPoint(x, y + (i % 2) * 8), card);
        painter.drawPixmap(place.topLeft(), m_graphics.pixmap(name, devicePixelRatioF()));
        // Letters are drawn in the background colour over the card pictures.
        painter.setPen(colours::background);
        painter.drawText(place, Qt::AlignCenter, letters.mid(i, 1));
        x += card.width() + kCardGap;
    }

    painter.setPen(colours::normal);
    painter.setFont(colours::gameFont(10));
    painter.drawText(QRect(0, 140, width(), 20), Qt::AlignCenter, QStringLiteral("a duel to twenty"));
    painter.setFont(colours::gameFont(13, true));
    painter.drawText(QRect(0, 180, width(), 28), Qt::AlignCenter, m_model.lblClick());
    painter.setFont(colours::gameFont(10));
    painter.drawText(rect().adjusted(0, 0, -14, -10), Qt::AlignRight | Qt::AlignBottom, FrmSplash::kVersion);
    dev_hooks::mark("start-screen");
    if (m_model.lblClick() == FrmSplash::kClickToContinue)
        dev_hooks::mark("click-to-continue");
}

// Continue() ignores presses until loading is complete and the start screen is showing.
void FrmSplashScreen::mousePressEvent(QMouseEvent*) { m_model.Continue(); }

void FrmSplashScreen::keyPressEvent(QKeyEvent*) { m_model.Continue(); }

void FrmSplashScreen::closeEvent(QCloseEvent* event)
{
    // Closing the start screen leaves the game, as closing the setup screen does.
    event->accept();
    m_game.endProgram();
}
