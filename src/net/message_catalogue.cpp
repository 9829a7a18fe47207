#include "net/message_catalogue.h"

#include "common/card_code.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>

namespace {

bool isDigitIn(QChar c, char low, char high)
{
    return c >= QLatin1Char(low) && c <= QLatin1Char(high);
}

bool isEmpty(const QString& payload)
{
    return payload.isEmpty();
}

bool isName(const QString& payload)
{
    return payload.size() <= kMaxNameLength;
}

bool isChat(const QString& payload)
{
    return payload.size() <= kMaxChatLength;
}

bool isAmount(const QString& payload)
{
    return !payload.isEmpty() && std::all_of(payload.cbegin(), payload.cend(), [](QChar c) {
        return isDigitIn(c, '0', '9');
    });
}

bool isStarter(const QString& payload)
{
    return payload == QLatin1String("0") || payload == QLatin1String("1");
}

bool isResult(const QString& payload)
{
    return payload.size() == 1 && isDigitIn(payload[0], '0', '2');
}

// A two-character hand card, then the hand slot it was played from.
bool isHandPlay(const QString& payload)
{
    return payload.size() == 3 && isHandCard(payload.left(2)) && isDigitIn(payload[2], '1', '4');
}

struct Entry {
    MessageTag tag;
    QLatin1StringView text;
    bool (*fits)(const QString& payload);
};

const std::array<Entry, kMessageTagCount> kCatalogue = { {
    { MessageTag::Name, QLatin1StringView("[Name]"), isName },
    { MessageTag::Quit, QLatin1StringView("[Quit]"), isEmpty },
    { MessageTag::Wage, QLatin1StringView("[Wage]"), isAmount },
    { MessageTag::Accept, QLatin1StringView("[Acc.]"), isEmpty },
    { MessageTag::Chat, QLatin1StringView("[Chat]"), isChat },
    { MessageTag::Play, QLatin1StringView("[Play]"), isEmpty },
    { MessageTag::WhoStarts, QLatin1StringView("[1p2p]"), isStarter },
    { MessageTag::Turn, QLatin1StringView("[Turn]"), isEmpty },
    { MessageTag::Stand, QLatin1StringView("[Stnd]"), isEmpty },
    { MessageTag::Card, QLatin1StringView("[Card]"), isMainDeckCard },
    { MessageTag::Hand, QLatin1StringView("[Hand]"), isHandPlay },
    { MessageTag::Bust, QLatin1StringView("[Bust]"), isResult },
    { MessageTag::Reset, QLatin1StringView("[Rset]"), isEmpty },
} };

const Entry& entryOf(MessageTag tag)
{
    return kCatalogue[static_cast<std::size_t>(tag)];
}

} // namespace

std::optional<MessageTag> tagFromText(const QString& text)
{
    for (const Entry& entry : kCatalogue) {
        if (text == entry.text)
            return entry.tag;
    }
    return std::nullopt;
}

QString tagText(MessageTag tag)
{
    return entryOf(tag).text.toString();
}

QString messageText(MessageTag tag, const QString& payload)
{
    return tagText(tag) + payload;
}

bool payloadFits(MessageTag tag, const QString& payload)
{
    return entryOf(tag).fits(payload);
}
