/*
 * Reads received message text into a tag and a typed payload, and writes tags and payloads back
 * for sending. Each tag has one row in kCatalogue: its six-character wire text and a reader that
 * checks the payload text. readAs wraps each reader's result into the shared Payload variant.
 * readMessage finds the row whose text starts the message, cuts it off and runs the reader.
 * tagText looks a row up by tag, which works because the rows follow the enum's order, checked at
 * compile time.
 */
#include "net/message_catalogue.h"

#include "common/numeric_text.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>

namespace {

// Compares character codes, so only ASCII digits in the range pass.
bool isDigitIn(QChar c, char low, char high)
{
    return c >= QLatin1Char(low) && c <= QLatin1Char(high);
}

std::optional<std::monostate> readEmpty(const QString& payload)
{
    if (!payload.isEmpty())
        return std::nullopt;
    return std::monostate {};
}

std::optional<QString> readName(const QString& payload)
{
    // Counts QString characters (UTF-16 units); a name of exactly kMaxNameLength passes.
    if (payload.size() > kMaxNameLength)
        return std::nullopt;
    return payload;
}

std::optional<QString> readChat(const QString& payload)
{
    if (payload.size() > kMaxChatLength)
        return std::nullopt;
    return payload;
}

std::optional<qint64> readAmount(const QString& payload)
{
    // Non-empty and ASCII digits only, so signs, spaces and separators are refused; leading zeros,
    // as in 007, are accepted.
    const bool digits = !payload.isEmpty()
        && std::all_of(payload.cbegin(), payload.cend(), [](QChar c) { return isDigitIn(c, '0', '9'); });
    if (!digits)
        return std::nullopt;
    return numeric::valueOf(payload);
}

std::optional<Role> readStarter(const QString& payload) { return starterFromText(payload); }

std::optional<CardCode> readCard(const QString& payload)
{
    const std::optional<CardCode> card = CardCode::parse(payload);
    if (!card || !isMainDeckCard(*card))
        return std::nullopt;
    return card;
}

// A two-character hand card, then the hand slot it was played from.
std::optional<HandPlay> readHandPlay(const QString& payload)
{
    // Exactly three characters: a two-character hand card, then a slot digit 1 to 4, so g32 gives
    // card g3 from slot 2.
    if (payload.size() != 3 || !isDigitIn(payload[2], '1', '4'))
        return std::nullopt;
    const std::optional<CardCode> card = CardCode::parse(payload.left(2));
    if (!card || !isHandCard(*card))
        return std::nullopt;
    return HandPlay { *card, payload[2].digitValue() };
}

// The digit is the index: "0" lost, "1" won, "2" tied.
constexpr std::array kResults = { SetResult::Lost, SetResult::Won, SetResult::Tied };

std::optional<SetResult> readResult(const QString& payload)
{
    // One digit 0 to 2 that indexes kResults: 1 gives Won.
    if (payload.size() != 1 || !isDigitIn(payload[0], '0', '2'))
        return std::nullopt;
    return kResults[static_cast<std::size_t>(payload[0].digitValue())];
}

std::optional<std::monostate> readFair(const QString& payload)
{
    if (payload != proof_text::kVersion)
        return std::nullopt;
    return std::monostate {};
}

using Read = std::optional<Payload> (*)(const QString& payload);

// A tag's reader, held to the payload type the tag promises.
template <MessageTag Tag, std::optional<PayloadOf<Tag>> (*read)(const QString&)>
std::optional<Payload> readAs(const QString& payload)
{
    // The reader must return exactly std::optional of the tag's PayloadOf type, so a row that
    // pairs a tag with a reader of another type does not compile.
    std::optional<PayloadOf<Tag>> value = read(payload);
    if (!value)
        return std::nullopt;
    // in_place_type builds exactly the tag's alternative instead of letting the variant choose one
    // by conversion.
    return Payload(std::in_place_type<PayloadOf<Tag>>, std::move(*value));
}

struct Entry {
    MessageTag tag;
    QLatin1StringView text;
    // Takes the payload text with the tag already cut off.
    Read read;
};

using T = MessageTag;
// Each tag text is six characters and all differ, so no tag is a prefix of another and at most one
// row matches a message. A missing row leaves the table out of tag order, which the check below
// rejects.
constexpr std::array<Entry, kMessageTagCount> kCatalogue = { {
    { T::Name, QLatin1StringView("[Name]"), readAs<T::Name, readName> },
    { T::Quit, QLatin1StringView("[Quit]"), readAs<T::Quit, readEmpty> },
    { T::Wage, QLatin1StringView("[Wage]"), readAs<T::Wage, readAmount> },
    { T::Accept, QLatin1StringView("[Acc.]"), readAs<T::Accept, readEmpty> },
    { T::Chat, QLatin1StringView("[Chat]"), readAs<T::Chat, readChat> },
    { T::Play, QLatin1StringView("[Play]"), readAs<T::Play, readEmpty> },
    { T::WhoStarts, QLatin1StringView("[1p2p]"), readAs<T::WhoStarts, readStarter> },
    { T::Turn, QLatin1StringView("[Turn]"), readAs<T::Turn, readEmpty> },
    { T::Stand, QLatin1StringView("[Stnd]"), readAs<T::Stand, readEmpty> },
    { T::Card, QLatin1StringView("[Card]"), readAs<T::Card, readCard> },
    { T::Hand, QLatin1StringView("[Hand]"), readAs<T::Hand, readHandPlay> },
    { T::Bust, QLatin1StringView("[Bust]"), readAs<T::Bust, readResult> },
    { T::Reset, QLatin1StringView("[Rset]"), readAs<T::Reset, readEmpty> },
    { T::Fair, QLatin1StringView("[Fair]"), readAs<T::Fair, readFair> },
    { T::Seal, QLatin1StringView("[Seal]"), readAs<T::Seal, proof_text::readSeal> },
    { T::Seed, QLatin1StringView("[Seed]"), readAs<T::Seed, ProofValue::fromHex> },
    { T::Rand, QLatin1StringView("[Rand]"), readAs<T::Rand, proof_text::readRand> },
    { T::Deal, QLatin1StringView("[Deal]"), readAs<T::Deal, proof_text::readDeal> },
    { T::Show, QLatin1StringView("[Show]"), readAs<T::Show, proof_text::readShow> },
} };

constexpr bool inTagOrder()
{
    for (std::size_t i = 0; i < kCatalogue.size(); ++i) {
        if (static_cast<std::size_t>(kCatalogue[i].tag) != i)
            return false;
    }
    return true;
}
static_assert(inTagOrder(), "entryOf indexes the table by tag");

const Entry& entryOf(MessageTag tag)
{
    // The tag must be one of the enum's values, since it indexes the table directly.
    return kCatalogue[static_cast<std::size_t>(tag)];
}

} // namespace

QString tagText(MessageTag tag)
{
    return entryOf(tag).text.toString();
}

QString messageText(MessageTag tag, const QString& payload)
{
    return tagText(tag) + payload;
}

// The card's text, then the slot: card g3 from slot 2 gives g32, which readHandPlay reads back.
QString payloadText(const HandPlay& play) { return play.card.text() + QString::number(play.slot); }

QString payloadText(SetResult receiverResult)
{
    // Writes the result's index in kResults, the inverse of readResult: Tied is at 2 and gives
    // "2".
    const auto at = std::find(kResults.cbegin(), kResults.cend(), receiverResult);
    return QString::number(at - kResults.cbegin());
}

QString payloadText(const MatchSeal& seal) { return proof_text::text(seal); }

QString payloadText(const ProofValue& value) { return value.hex(); }

QString payloadText(const DealRandomness& randomness) { return proof_text::text(randomness); }

QString payloadText(const DealReveal& reveal) { return proof_text::text(reveal); }

QString payloadText(const SlotReveal& reveal) { return proof_text::text(reveal); }

std::optional<Message> readMessage(QString message)
{
    // The first tag that starts the message decides; if its payload does not fit, the whole
    // message is refused. The keep-alive Dud starts with no tag and yields nothing.
    for (const Entry& entry : kCatalogue) {
        if (!message.startsWith(entry.text))
            continue;
        // Cut from the front of a string nothing else shares: no copy.
        message.remove(0, entry.text.size());
        std::optional<Payload> payload = entry.read(message);
        if (!payload)
            return std::nullopt;
        return Message { entry.tag, std::move(*payload) };
    }
    return std::nullopt;
}

// Up to 10,000 read messages may wait in the pump: a payload stays small, large ones go by pointer.
static_assert(sizeof(Payload) <= 72, "a payload this large makes every waiting message as large");
