#include "match/frm_waiting_screen.h"

#include "match/frm_waiting.h"
#include "ui/colours.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

FrmWaitingScreen::FrmWaitingScreen(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setWindowTitle(FrmWaiting::kCaption);
    colours::applyLook(*this);
    setFixedSize(240, 90);
    auto* text = new QLabel(FrmWaiting::kWaiting, this);
    text->setFont(colours::gameFont(14, true));
    text->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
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
    // It goes when the opponent is ready, not before.
    event->ignore();
}
