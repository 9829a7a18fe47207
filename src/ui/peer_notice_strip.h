#pragma once

#include <QWidget>

#include <functional>

class Game;
class LabelButton;

// A thin strip on the screens where the player waits for the peer's move (table, wager,
// end-of-set, waiting): once the peer has taken too long it says so, with a Leave button that
// ends the link as a closed one. Nothing else stops meanwhile; the awaited move, once made,
// hides it again. The strip
// takes no room while hidden; shownChanged() lets a screen of fixed size make room for it.
class PeerNoticeStrip : public QWidget {
    Q_OBJECT

public:
    // `concerns` tells whether the awaited move belongs to this screen (a table under the
    // end-of-set screen leaves the notice to that one); by default it always does.
    explicit PeerNoticeStrip(Game& game, QWidget* parent = nullptr, std::function<bool()> concerns = {});

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    void follow(bool overdue);

    LabelButton* m_leave;
    std::function<bool()> m_concerns;
};
