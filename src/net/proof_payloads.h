#pragma once

#include "common/card_code.h"
#include "rules/rules.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// The payloads of the messages that prove a match's cards: 32-byte values written as 64 lowercase
// hex digits. What they mean, and the checks on them, are the proof's (src/proof/).

// 32 bytes: a secret, a salt, fresh randomness or a SHA-256 seal.
struct ProofValue {
    std::array<std::uint8_t, 32> bytes {};

    static constexpr qsizetype kHexLength = 64;
    // Exactly 64 lowercase hex digits.
    static std::optional<ProofValue> fromHex(const QString& text);
    QString hex() const;

    bool operator==(const ProofValue&) const = default;
};

// "[Seal]": the seals of one match, sent with the deck: the match seed's, each side-deck slot's in
// order, and the first deal's.
struct MatchSeal {
    ProofValue seed;
    std::array<ProofValue, rules::kSideDeckSlots> sideDeck {};
    ProofValue firstDeal;

    bool operator==(const MatchSeal&) const = default;
};

// A received "[Seal]" is held by pointer: the largest payload by far, it would otherwise make every
// message waiting in the pump as large as itself.
using SharedSeal = std::shared_ptr<const MatchSeal>;

// "[Rand]": fresh randomness for the receiver's deal in its turn number `turn` of the match (both
// tables count a side's turns alike), so randomness meant for a turn without a deal is never used
// for a later one.
struct DealRandomness {
    ProofValue value;
    int turn = 1;

    static constexpr int kMaxTurn = 999999999;
    bool operator==(const DealRandomness&) const = default;
};

// "[Deal]": the secret of the deal that follows, and the seal of the next one.
struct DealReveal {
    ProofValue secret;
    ProofValue nextSeal;

    bool operator==(const DealReveal&) const = default;
};

// "[Show]": the side-deck card behind the hand card that follows ("p3", "m3", "f3") and its salt.
struct SlotReveal {
    CardCode card;
    ProofValue salt;

    bool operator==(const SlotReveal&) const = default;
};

namespace proof_text {
inline constexpr qsizetype kSealLength = ProofValue::kHexLength * (rules::kSideDeckSlots + 2);
inline constexpr qsizetype kDealLength = ProofValue::kHexLength * 2;
inline constexpr QLatin1StringView kVersion("1");

std::optional<SharedSeal> readSeal(const QString& payload);
std::optional<DealRandomness> readRand(const QString& payload);
std::optional<DealReveal> readDeal(const QString& payload);
std::optional<SlotReveal> readShow(const QString& payload);
QString text(const MatchSeal& seal);
QString text(const DealRandomness& randomness);
QString text(const DealReveal& reveal);
QString text(const SlotReveal& reveal);
} // namespace proof_text
