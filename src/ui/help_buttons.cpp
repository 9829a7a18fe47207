/*
 * Builds the help and settings buttons, which open their windows over the box, and an event filter
 * that opens help on F1 over whichever widget got the key.
 */
#include "ui/help_buttons.h"

#include "ui/help_window.h"
#include "ui/label_button.h"
#include "ui/settings_window.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWidget>

QWidget* helpAndSettingsButtons(Game& game, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("helpAndSettings"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* help = new LabelButton(QStringLiteral("help"), LabelButtonKind::HoverOnly, box);
    help->setObjectName(QStringLiteral("cmdHelp"));
    help->setToolTip(QStringLiteral("How to play (F1)"));
    auto* settings = new LabelButton(QStringLiteral("settings"), LabelButtonKind::HoverOnly, box);
    settings->setObjectName(QStringLiteral("cmdSettings"));
    row->addWidget(help);
    row->addWidget(settings);
    // The lambdas hold game by reference, so the Game must outlive the box; with the box as
    // context, the connections end when the box does.
    QObject::connect(help, &LabelButton::clicked, box, [&game, box] { HelpWindow::open(game, box); });
    QObject::connect(settings, &LabelButton::clicked, box, [&game, box] { SettingsWindow::open(game, box); });
    return box;
}

HelpKey::HelpKey(Game& game, QObject* parent)
    : QObject(parent)
    , m_game(game)
{
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    // Every other event passes through untouched; returning true for F1 keeps the key from
    // reaching the widget.
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    HelpWindow::open(m_game, widget);
    return true;
}
