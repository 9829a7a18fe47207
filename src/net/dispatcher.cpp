#include "net/dispatcher.h"

void Dispatcher::setHandler(MessageTag tag, Handler handler)
{
    m_handlers[static_cast<std::size_t>(tag)] = std::move(handler);
}

void Dispatcher::clearHandlers()
{
    m_handlers.fill({});
}

bool Dispatcher::dispatch(const Message& message) const
{
    // A copy: a handler may replace or drop handlers (its own too) while it runs.
    const Handler handler = m_handlers[static_cast<std::size_t>(message.tag)];
    if (!handler)
        return false;
    handler(message.payload);
    return true;
}
