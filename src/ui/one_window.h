#pragma once

#include <QApplication>
#include <QWidget>

class Game;

// Windows the game keeps one of at a time (help, settings): found among the top-level widgets, made
// over the window of `over` when none is open, and brought to the front.
namespace one_window {

template <typename Window> Window* current()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget))
            return window;
    }
    return nullptr;
}

template <typename Window> Window* open(Game& game, QWidget* over)
{
    Window* window = current<Window>();
    if (!window)
        window = new Window(game, over ? over->window() : nullptr); // deletes itself on close
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace one_window
