#pragma once

#include "app/platform.h"

#include <QPointer>
#include <QWidget>

class QMessageBox;

// Message boxes on QMessageBox, opened without a nested event loop: show() returns
// at once and the answer arrives through `closed` when the player closes the box.
class QtMessageBoxes : public MessageBoxes {
public:
    // Boxes are centred on `parent` when there is one; they block the whole program.
    explicit QtMessageBoxes(QWidget* parent = nullptr);

    void show(const BoxRequest& request, std::function<void(BoxAnswer)> closed) override;
    // The box a request shows, not yet shown; the caller owns it (through `parent`, or itself).
    static QMessageBox* build(const BoxRequest& request, QWidget* parent = nullptr);

private:
    QPointer<QWidget> m_parent;
};
