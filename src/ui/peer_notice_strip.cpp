/*
 * A strip that stays hidden until the link's peer watch reports the awaited move overdue. follow()
 * shows it only when the move is overdue and the optional `concerns` check agrees, and emits
 * shownChanged() only when visibility really changes. The Leave button asks the link to leave the
 * idle peer.
 */
#include "ui/peer_notice_strip.h"

#include "app/game.h"
#include "app/link.h"
#include "net/peer_move_watch.h"
#include "ui/colours.h"
#include "ui/label_button.h"

#include <QHBoxLayout>
#include <QLabel>

PeerNoticeStrip::PeerNoticeStrip(Game& game, QWidget* parent, std::function<bool()> concerns)
    : QWidget(parent)
    , m_leave(new LabelButton(PeerMoveWatch::kLeave, LabelButtonKind::Full, this))
    , m_concerns(std::move(concerns))
{
    auto* text = new QLabel(PeerMoveWatch::kNotice, this);
    text->setFont(colours::textFont(9));
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colours::hover.name()));
    m_leave->setFont(colours::gameFont(10));
    m_leave->setToolTip(QStringLiteral("End the link: your stake comes back and a disconnect is recorded"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 3, 6, 3);
    row->setSpacing(10);
    row->addWidget(text, 1);
    row->addWidget(m_leave);

    PeerMoveWatch& watch = game.link().peerWatch();
    connect(&watch, &PeerMoveWatch::overdueChanged, this, &PeerNoticeStrip::follow);
    connect(m_leave, &LabelButton::clicked, this, [&game] { game.link().leaveIdlePeer(); });
    // Starting hidden makes the first follow() a no-op when nothing is overdue, so no
    // shownChanged() is sent at construction.
    setHidden(true);
    follow(watch.overdue());
}

void PeerNoticeStrip::follow(bool overdue)
{
    // An empty `concerns` counts as yes.
    const bool shown = overdue && (!m_concerns || m_concerns());
    // No signal and no re-layout when the strip already shows as asked.
    if (shown == !isHidden())
        return;
    setVisible(shown);
    Q_EMIT shownChanged(shown);
}
