#pragma once

#include <QString>

#include <optional>

// The messages the game understands, and what each payload must look like. A received payload is
// checked here before anything else sees it; one that does not fit is dropped.
//
//   [Name]  the sender's name, at most kMaxNameLength characters (may be empty)
//   [Chat]  a chat line, at most kMaxChatLength characters (may be empty)
//           (control characters in either are shown as spaces: a name or line is never two lines)
//   [Wage]  an amount: one or more decimal digits, nothing else (read with numeric::valueOf, which saturates)
//   [1p2p]  who starts: "0" or "1"
//   [Card]  a main-deck card drawn: "n1".."n10", no leading zero
//   [Hand]  a hand card played: kind "p", "m", "g" or "h", value 1..6, then the sender's hand slot 1..4,
//           e.g. "g32" (flip card set to plus, value 3, from slot 2)
//   [Bust]  the set's result for the receiver: "0" lost, "1" won, "2" tied; the winner sends "[Bust]0"
//   [Quit] [Acc.] [Play] [Turn] [Stnd] [Rset]   signals without data: the payload must be empty
//
// Tags match exactly, letter case included.
enum class MessageTag { Name, Quit, Wage, Accept, Chat, Play, WhoStarts, Turn, Stand, Card, Hand, Bust, Reset };

inline constexpr int kMessageTagCount = 13;
inline constexpr qsizetype kMaxNameLength = 200;
inline constexpr qsizetype kMaxChatLength = 4096;

std::optional<MessageTag> tagFromText(const QString& text);
QString tagText(MessageTag tag);
// A whole message for the wire: the tag's text, then the payload. Every message is built here, so a
// mistyped tag cannot leave the program.
QString messageText(MessageTag tag, const QString& payload = {});
bool payloadFits(MessageTag tag, const QString& payload);
