#pragma once

#include "common/card_code.h"
#include "rules/set_result.h"
#include "net/proof_payloads.h"
#include "net/role.h"

#include <QString>

#include <optional>
#include <variant>

// The messages the game understands, and what each payload must look like. A received message is
// read here once, into its tag and a typed payload, before anything else sees it; one that does
// not fit is dropped.
//
//   [Name]  the sender's name, at most kMaxNameLength characters (may be empty)             QString
//   [Chat]  a chat line, at most kMaxChatLength characters (may be empty)                   QString
//           (control characters in either are shown as spaces: a name or line is never two lines)
//   [Wage]  an amount: one or more decimal digits, nothing else (read with numeric::valueOf,
//           which saturates)                                                                 qint64
//   [1p2p]  who starts: "0" or "1" (the host, the joiner)                                    Role
//   [Card]  a main-deck card drawn: "n1".."n10", no leading zero                             CardCode
//   [Hand]  a hand card played: kind "p", "m", "g" or "h", value 1..6, then the sender's hand slot 1..4,
//           e.g. "g32" (flip card set to plus, value 3, from slot 2)                         HandPlay
//   [Bust]  the set's result for the receiver: "0" lost, "1" won, "2" tied; the winner sends
//           "[Bust]0"                                                                        SetResult
//   [Quit] [Acc.] [Play] [Turn] [Stnd] [Rset]   signals without data: the payload must be empty
//                                                                                             std::monostate
//
//
// The proof that a match's cards are fair travels in tags of its own, which a game that knows only
// the tags above drops unread. A value is 32 bytes as 64 lowercase hex digits (ProofValue).
//
//   [Fair]  the sender proves its cards: "1", sent right after its [Name]                   std::monostate
//   [Seal]  the match's seals, sent just before [Play]: the match seed's, the ten side-deck slots'
//           in order, the first deal's; 12 values, 768 digits                                SharedSeal
//   [Seed]  the sender's match seed, sent once both [Seal]s are out                          ProofValue
//   [Rand]  fresh randomness for the receiver's deal, sent as its turn begins, then the number of
//           that turn in the match (1 to 9 digits, no leading zero)                          DealRandomness
//   [Deal]  the secret of the deal whose [Card] follows, then the seal of the next deal      DealReveal
//   [Show]  the side-deck card ("p3", "m3", "f3") behind the [Hand] that follows, then its
//           salt                                                                             SlotReveal
//
// Tags match exactly, letter case included.
enum class MessageTag {
    Name,
    Quit,
    Wage,
    Accept,
    Chat,
    Play,
    WhoStarts,
    Turn,
    Stand,
    Card,
    Hand,
    Bust,
    Reset,
    // The proof's.
    Fair,
    Seal,
    Seed,
    Rand,
    Deal,
    Show,
};

inline constexpr int kMessageTagCount = 19;
inline constexpr qsizetype kMaxNameLength = 200;
inline constexpr qsizetype kMaxChatLength = 4096;

// A hand card the peer played, and the slot of its hand it came from (1..4).
struct HandPlay {
    CardCode card;
    int slot = 1;

    bool operator==(const HandPlay&) const = default;
};

using Payload = std::variant<std::monostate, QString, qint64, Role, CardCode, HandPlay, SetResult, SharedSeal,
    ProofValue, DealRandomness, DealReveal, SlotReveal>;

// What each tag's payload is read to.
template <MessageTag> struct PayloadType {
    using type = std::monostate;
};
template <> struct PayloadType<MessageTag::Name> {
    using type = QString;
};
template <> struct PayloadType<MessageTag::Chat> {
    using type = QString;
};
template <> struct PayloadType<MessageTag::Wage> {
    using type = qint64;
};
template <> struct PayloadType<MessageTag::WhoStarts> {
    using type = Role;
};
template <> struct PayloadType<MessageTag::Card> {
    using type = CardCode;
};
template <> struct PayloadType<MessageTag::Hand> {
    using type = HandPlay;
};
template <> struct PayloadType<MessageTag::Bust> {
    using type = SetResult;
};
template <> struct PayloadType<MessageTag::Seal> {
    using type = SharedSeal;
};
template <> struct PayloadType<MessageTag::Seed> {
    using type = ProofValue;
};
template <> struct PayloadType<MessageTag::Rand> {
    using type = DealRandomness;
};
template <> struct PayloadType<MessageTag::Deal> {
    using type = DealReveal;
};
template <> struct PayloadType<MessageTag::Show> {
    using type = SlotReveal;
};
template <MessageTag Tag> using PayloadOf = typename PayloadType<Tag>::type;

// A received message the catalogue accepted.
struct Message {
    MessageTag tag;
    Payload payload;
};

QString tagText(MessageTag tag);
// A whole message for the wire: the tag's text, then the payload. Every message is built here, so a
// mistyped tag cannot leave the program.
QString messageText(MessageTag tag, const QString& payload = {});
// The payloads the reading above turns into typed values, written back for sending.
QString payloadText(const HandPlay& play);
QString payloadText(SetResult receiverResult);
QString payloadText(const MatchSeal& seal);
QString payloadText(const ProofValue& value);
QString payloadText(const DealRandomness& randomness);
QString payloadText(const DealReveal& reveal);
QString payloadText(const SlotReveal& reveal);
// The one reading of a received message (without its delimiter); nothing for whatever does not fit,
// the keep-alive included.
std::optional<Message> readMessage(QString message);
