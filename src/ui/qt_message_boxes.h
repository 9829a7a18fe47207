#pragma once

#include "app/platform.h"

#include <QPointer>
#include <QWidget>

// Message boxes on QMessageBox, opened without a nested event loop: show() returns
// at once and the answer arrives through `closed` when the player closes the box.
class QtMessageBoxes : public MessageBoxes {
public:
    // Boxes are centred on `parent` when there is one; they block the whole program.
    explicit QtMessageBoxes(QWidget* parent = nullptr);

    void show(const BoxRequest& request, std::function<void(BoxAnswer)> closed) override;

private:
    QPointer<QWidget> m_parent;
};
