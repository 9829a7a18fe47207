#pragma once

#include "computer/table_turn.h"
#include "rules/set_result.h"

#include <QObject>
#include <QTimer>

class Game;

namespace computer {

// A player at the table of one Game: looks at the match every tick and makes at most one move
// (a turn, "continue" after a set, "ok" after a match), through the same actions a player clicks.
class TableSeat : public QObject {
    Q_OBJECT

public:
    TableSeat(Game& game, Brain brain, int tickMs, QObject* parent = nullptr);

    void start() { m_tick.start(); }
    void stop() { m_tick.stop(); }
    // One look at the match; true when a move was made.
    bool step();

Q_SIGNALS:
    void setEnded(SetResult result);
    // "ok" was clicked after a match: this player is back from it, with the match's set wins.
    void matchLeft(bool won, int ownWins, int oppWins);

private:
    Game& m_game;
    Brain m_brain;
    QTimer m_tick;
};

} // namespace computer
