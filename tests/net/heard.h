#pragma once

#include "net/message_catalogue.h"

#include <QString>

#include <optional>
#include <variant>

// A received message written back as the catalogue read it: the tag, then the typed value in words
// that differ from the wire's ("[Wage]007" is heard as "[Wage]#7", "[Bust]1" as "[Bust]won"), so a
// test sees the reading, not the text it came from.
namespace heard {

inline QString written() { return {}; }
inline QString written(std::monostate) { return {}; }
inline QString written(const QString& text) { return text; }
inline QString written(qint64 amount) { return QStringLiteral("#%1").arg(amount); }
inline QString written(Role role) { return role == Role::Host ? QStringLiteral("host") : QStringLiteral("joiner"); }
inline QString written(const CardCode& card) { return card.text(); }
inline QString written(const HandPlay& play)
{
    return play.card.text() + QStringLiteral(" from ") + QString::number(play.slot);
}
inline QString written(SetResult result)
{
    switch (result) {
    case SetResult::Lost:
        return QStringLiteral("lost");
    case SetResult::Won:
        return QStringLiteral("won");
    case SetResult::Tied:
        break;
    }
    return QStringLiteral("tied");
}

// Values of the proof by their first four bytes.
inline QString written(const ProofValue& value) { return QStringLiteral("v:") + value.hex().left(8); }
inline QString written(const SharedSeal& seal)
{
    return QStringLiteral("seal ") + written(seal->seed) + QStringLiteral(" deal ") + written(seal->firstDeal);
}
inline QString written(const DealRandomness& randomness)
{
    return written(randomness.value) + QStringLiteral(" turn ") + QString::number(randomness.turn);
}
inline QString written(const DealReveal& reveal) { return written(reveal.secret) + QStringLiteral(" next ") + written(reveal.nextSeal); }
inline QString written(const SlotReveal& show) { return show.card.text() + QStringLiteral(" salt ") + written(show.salt); }

inline QString written(MessageTag tag, const Payload& payload)
{
    return tagText(tag) + std::visit([](const auto& value) { return written(value); }, payload);
}

// "-" for a message the catalogue did not accept.
inline QString written(const std::optional<Message>& message)
{
    return message ? written(message->tag, message->payload) : QStringLiteral("-");
}

} // namespace heard
