#include "net/dispatcher.h"

void Dispatcher::setHandler(MessageTag tag, Handler handler)
{
    m_handlers[static_cast<std::size_t>(tag)] = std::move(handler);
}

void Dispatcher::clearHandlers()
{
    m_handlers.fill({});
}

bool Dispatcher::dispatch(const QString& tag, const QString& payload) const
{
    const std::optional<MessageTag> known = tagFromText(tag);
    if (!known || !payloadFits(*known, payload))
        return false;
    // A copy: a handler may replace or drop handlers (its own too) while it runs.
    const Handler handler = m_handlers[static_cast<std::size_t>(*known)];
    if (!handler)
        return false;
    handler(payload);
    return true;
}
