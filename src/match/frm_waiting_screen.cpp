#include "match/frm_waiting_screen.h"

#include "app/game.h"
#include "match/frm_waiting.h"
#include "match/match.h"
#include "ui/colours.h"
#include "ui/peer_notice_strip.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr QSize kSize(240, 90);
constexpr int kWidthWithNotice = 380;
}

FrmWaitingScreen::FrmWaitingScreen(Game& game, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setWindowTitle(FrmWaiting::kCaption);
    colours::applyLook(*this);
    setFixedSize(kSize);
    auto* text = new QLabel(FrmWaiting::kWaiting, this);
    text->setFont(colours::gameFont(14, true));
    text->setAlignment(Qt::AlignCenter);
    // The notice concerns this screen only while it waits for the opponent's "[Play]".
    auto* notice = new PeerNoticeStrip(game, this, [&game] {
        Match* match = game.currentMatch();
        return match && match->waiting().isWaiting();
    });
    auto* column = new QVBoxLayout(this);
    column->addWidget(text, 1);
    column->addWidget(notice);
    // The screen grows by the notice while it shows, about the same middle.
    const auto fit = [this, notice](bool shown) {
        const QPoint middle = geometry().center();
        setFixedSize(shown ? QSize(kWidthWithNotice, kSize.height() + notice->sizeHint().height()) : kSize);
        if (isVisible())
            move(middle - rect().center());
    };
    connect(notice, &PeerNoticeStrip::shownChanged, this, fit);
    fit(!notice->isHidden());
}

void FrmWaitingScreen::paintEvent(QPaintEvent*)
{
    // The border round the screen.
    QPainter painter(this);
    painter.setPen(QPen(colours::normal, 1));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrmWaitingScreen::closeEvent(QCloseEvent* event)
{
    // It goes when the opponent is ready, or by Leave once the opponent is overdue; not by closing.
    event->ignore();
}
