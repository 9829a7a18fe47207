#pragma once

#include <QWidget>

class Game;
class QTextBrowser;

// "How to play": the rules, the cards, the wager and the shop's prices, the keys and the computer's
// levels, in the words of how_to_play. One window at a time; F1 or a help button brings it up.
class HelpWindow : public QWidget {
    Q_OBJECT

public:
    static inline const char* const kObjectName = "helpWindow";

    // Shows the one help window over `over`'s window, making it when there is none.
    static HelpWindow* open(Game& game, QWidget* over);
    // The help window when it is open; nullptr otherwise.
    static HelpWindow* current();

    HelpWindow(Game& game, QWidget* parent);

    // The text as the player reads it.
    QString plainText() const;

private:
    QTextBrowser* m_text;
};
