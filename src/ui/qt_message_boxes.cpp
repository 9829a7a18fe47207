#include "ui/qt_message_boxes.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <memory>

namespace {

QMessageBox::Icon iconOf(BoxIcon icon)
{
    switch (icon) {
    case BoxIcon::None:
        return QMessageBox::NoIcon;
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Exclamation:
        return QMessageBox::Warning;
    case BoxIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

BoxAnswer answerOf(const QMessageBox& box, BoxButtons buttons)
{
    if (buttons == BoxButtons::Ok)
        return BoxAnswer::Ok;
    // Closing a Yes/No box any other way (Escape, the window's close button) is a No.
    return box.standardButton(box.clickedButton()) == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

} // namespace

QtMessageBoxes::QtMessageBoxes(QWidget* parent)
    : m_parent(parent)
{
}

QMessageBox* QtMessageBoxes::build(const BoxRequest& request, QWidget* parent)
{
    const auto buttons = request.buttons == BoxButtons::Ok ? QMessageBox::Ok : QMessageBox::Yes | QMessageBox::No;
    auto* box = new QMessageBox(iconOf(request.icon), request.title, request.text, buttons, parent);
    if (request.buttons != BoxButtons::Ok)
        box->setEscapeButton(QMessageBox::No);
    if (request.buttons == BoxButtons::LeaveStay) {
        // The safe answer is the default: Enter or Escape keeps the player where they are.
        box->button(QMessageBox::Yes)->setText(QStringLiteral("Leave"));
        box->button(QMessageBox::No)->setText(QStringLiteral("Stay"));
        box->setDefaultButton(QMessageBox::No);
    }
    // The style marks Yes green and No red; on "Leave"/"Stay" that would call leaving the good answer.
    for (QAbstractButton* button : box->buttons())
        button->setIcon(QIcon());
    return box;
}

void QtMessageBoxes::show(const BoxRequest& request, std::function<void(BoxAnswer)> closed)
{
    // What ends the program is also left where a terminal or a log keeps it.
    if (request.icon == BoxIcon::Critical)
        std::fputs(qPrintable(QStringLiteral("kelvex: %1\n").arg(request.text)), stderr);
    // The box owns itself: it is deleted once it has been answered.
    QMessageBox* box = build(request, m_parent.data());
    // Every other screen waits for the answer. show(), not open(): open() would make the box
    // modal to its parent window only, and to nothing at all without a parent.
    box->setWindowModality(Qt::ApplicationModal);

    auto pending = std::make_shared<std::function<void(BoxAnswer)>>(std::move(closed));
    const BoxButtons kind = request.buttons;
    QObject::connect(box, &QDialog::finished, box, [box, pending, kind](int) {
        if (!*pending)
            return;
        const auto answer = std::exchange(*pending, nullptr);
        box->deleteLater();
        answer(answerOf(*box, kind));
    });
    box->show();
}
