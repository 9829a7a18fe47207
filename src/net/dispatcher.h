#pragma once

#include "net/message_catalogue.h"

#include <array>
#include <functional>
#include <type_traits>

// Routes a message the catalogue accepted to the handler its owner registered for the tag; a tag
// nobody handles yet is dropped without a trace.
class Dispatcher {
public:
    using Handler = std::function<void(const Payload& payload)>;

    // An empty handler unregisters the tag.
    void setHandler(MessageTag tag, Handler handler);
    // A handler that takes the tag's payload as the catalogue reads it, or nothing for a signal.
    template <MessageTag Tag, class Handle> void on(Handle handle);
    void clearHandlers();

    // True when a handler ran.
    bool dispatch(const Message& message) const;

private:
    std::array<Handler, kMessageTagCount> m_handlers;
};

template <MessageTag Tag, class Handle> void Dispatcher::on(Handle handle)
{
    setHandler(Tag, [handle = std::move(handle)](const Payload& payload) {
        const PayloadOf<Tag>* value = std::get_if<PayloadOf<Tag>>(&payload);
        if (!value)
            return;
        if constexpr (std::is_same_v<PayloadOf<Tag>, std::monostate>)
            handle();
        else
            handle(*value);
    });
}
