#pragma once

#include "net/message_catalogue.h"

#include <QString>

#include <array>
#include <functional>

// Routes a received message to the handler its owner registered for the tag. Whatever the
// catalogue does not accept is dropped without a trace: an unknown tag (the keep-alive, an empty
// message, a tag in other letter case), a payload that does not fit, or a tag nobody handles yet.
class Dispatcher {
public:
    using Handler = std::function<void(const QString& payload)>;

    // An empty handler unregisters the tag.
    void setHandler(MessageTag tag, Handler handler);
    void clearHandlers();

    // True when a handler ran.
    bool dispatch(const QString& tag, const QString& payload) const;

private:
    std::array<Handler, kMessageTagCount> m_handlers;
};
