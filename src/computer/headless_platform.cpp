/*
 * Answers message boxes without a display: the text goes to the optional printer, and the answer
 * comes on a later event-loop turn.
 */
#include "computer/headless_platform.h"

#include <QTimer>

namespace computer {

AnsweringBoxes::AnsweringBoxes(std::function<void(const BoxRequest&)> print)
    : m_print(std::move(print))
{
}

void AnsweringBoxes::show(const BoxRequest& request, std::function<void(BoxAnswer)> closed)
{
    if (m_print)
        m_print(request);
    // Any box offering more than OK gets Yes.
    const BoxAnswer answer = request.buttons != BoxButtons::Ok ? BoxAnswer::Yes : BoxAnswer::Ok;
    QTimer::singleShot(0, &m_context, [closed = std::move(closed), answer] {
        if (closed)
            closed(answer);
    });
}

} // namespace computer
