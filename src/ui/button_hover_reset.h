#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// Turns a form's label buttons back to blue when the pointer moves over the form's
// own background, over one of the large controls named here, or leaves the window.
// Owned by the form it watches.
class ButtonHoverReset : public QObject {
    Q_OBJECT

public:
    explicit ButtonHoverReset(QWidget& form);

    // A large control (a text box, a list) whose surface counts as background.
    void addBackground(QWidget& control);

    // Every label button of the form back to rest.
    void resetButtons();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_form;
    QList<QPointer<QWidget>> m_backgrounds;
};
