/*
 * Watches a form and its chosen background controls through one event filter, and paints every
 * label button on the form back to the rest colour when the pointer moves over them or leaves the
 * form. Each watched widget gets mouse tracking so that moves arrive without a button held.
 */
#include "ui/button_hover_reset.h"

#include "ui/colours.h"
#include "ui/label_button.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QWidget>

ButtonHoverReset::ButtonHoverReset(QWidget& form)
    : QObject(&form)
    , m_form(form)
{
    form.setMouseTracking(true);
    form.installEventFilter(this);
}

void ButtonHoverReset::addBackground(QWidget& control)
{
    // A control already added is skipped so that it is not filtered twice.
    if (m_backgrounds.contains(&control))
        return;
    m_backgrounds.append(&control);
    control.setMouseTracking(true);
    control.installEventFilter(this);
    // A text box or a list gets its mouse moves on its viewport.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&control))
        addBackground(*area->viewport());
}

void ButtonHoverReset::resetButtons()
{
    const auto buttons = m_form.findChildren<LabelButton*>();
    for (LabelButton* button : buttons)
        colourbutton(*button, colours::normal);
}

bool ButtonHoverReset::eventFilter(QObject* watched, QEvent* event)
{
    const bool onForm = watched == &m_form;
    if (event->type() == QEvent::MouseMove || (onForm && event->type() == QEvent::Leave)) {
        if (onForm || m_backgrounds.contains(qobject_cast<QWidget*>(watched)))
            resetButtons();
    }
    return QObject::eventFilter(watched, event);
}
