/*
 * Turns the payloads of the proof messages into their structs and back. Every 32-byte value
 * travels as exactly 64 lowercase hex digits. Each reader first checks the payload's total length,
 * then reads its values at fixed 64-character offsets through fromHex, and gives nullopt at the
 * first wrong length or digit. The text functions lay the same fields end to end in the order the
 * readers expect them.
 */
#include "net/proof_payloads.h"

#include <algorithm>

namespace {

// Uppercase digits give -1 like any other character, so "A3" is refused while "a3" reads as 10 *
// 16 + 3 = 163.
int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    return -1;
}

// The value that starts at `at`; the caller has checked the length.
std::optional<ProofValue> valueAt(const QString& payload, qsizetype at)
{
    return ProofValue::fromHex(payload.mid(at, ProofValue::kHexLength));
}

} // namespace

std::optional<ProofValue> ProofValue::fromHex(const QString& text)
{
    if (text.size() != kHexLength)
        return std::nullopt;
    ProofValue value;
    // Digit 2i is the high half of byte i and digit 2i + 1 is its low half; the length check above
    // keeps both inside the text.
    for (std::size_t i = 0; i < value.bytes.size(); ++i) {
        const int high = hexDigit(text.at(qsizetype(2 * i)));
        const int low = hexDigit(text.at(qsizetype(2 * i + 1)));
        if (high < 0 || low < 0)
            return std::nullopt;
        value.bytes.at(i) = std::uint8_t(high * 16 + low);
    }
    return value;
}

QString ProofValue::hex() const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    QString text;
    text.reserve(kHexLength);
    for (const std::uint8_t byte : bytes) {
        // The high four bits come first: byte 0x3c writes "3" and then "c".
        text.append(QLatin1Char(kDigits[byte >> 4]));
        text.append(QLatin1Char(kDigits[byte & 0xf]));
    }
    return text;
}

namespace proof_text {

std::optional<SharedSeal> readSeal(const QString& payload)
{
    if (payload.size() != kSealLength)
        return std::nullopt;
    MatchSeal seal;
    qsizetype at = 0;
    // Reads the value at `at` into `into` and always moves `at` on by 64, so each call takes the
    // next field in order; the length check above keeps every read inside the payload.
    const auto next = [&](ProofValue& into) {
        const std::optional<ProofValue> value = valueAt(payload, at);
        at += ProofValue::kHexLength;
        if (value)
            into = *value;
        return value.has_value();
    };
    if (!next(seal.seed))
        return std::nullopt;
    for (ProofValue& slot : seal.sideDeck) {
        if (!next(slot))
            return std::nullopt;
    }
    if (!next(seal.firstDeal))
        return std::nullopt;
    return std::make_shared<const MatchSeal>(seal);
}

std::optional<DealRandomness> readRand(const QString& payload)
{
    // The value, then the turn in plain decimal: 1 to 9 digits, no leading zero.
    const QString turn = payload.mid(ProofValue::kHexLength);
    // The ban on a leading zero and the 9-digit cap keep the decimal form unique and within int:
    // "7" passes, "07" and "0" fail, and the largest turn, 999999999, equals kMaxTurn. A payload
    // of 64 characters or fewer leaves the turn empty and is refused.
    const bool plain = !turn.isEmpty() && turn.size() <= 9 && turn.front() != QLatin1Char('0')
        && std::all_of(turn.cbegin(), turn.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    const std::optional<ProofValue> value = ProofValue::fromHex(payload.left(ProofValue::kHexLength));
    if (!plain || !value)
        return std::nullopt;
    return DealRandomness { *value, turn.toInt() };
}

std::optional<DealReveal> readDeal(const QString& payload)
{
    if (payload.size() != kDealLength)
        return std::nullopt;
    const std::optional<ProofValue> secret = valueAt(payload, 0);
    const std::optional<ProofValue> next = valueAt(payload, ProofValue::kHexLength);
    if (!secret || !next)
        return std::nullopt;
    return DealReveal { *secret, *next };
}

std::optional<SlotReveal> readShow(const QString& payload)
{
    constexpr qsizetype kCodeLength = 2; // a side-deck card is worth 1..6: one letter, one digit
    if (payload.size() != kCodeLength + ProofValue::kHexLength)
        return std::nullopt;
    // The side-deck check refuses a well-formed code for any other kind of card.
    const std::optional<CardCode> card = CardCode::parse(payload.left(kCodeLength));
    if (!card || !isSideDeckCard(card->text()))
        return std::nullopt;
    const std::optional<ProofValue> salt = valueAt(payload, kCodeLength);
    if (!salt)
        return std::nullopt;
    return SlotReveal { *card, *salt };
}

QString text(const MatchSeal& seal)
{
    QString out = seal.seed.hex();
    for (const ProofValue& slot : seal.sideDeck)
        out += slot.hex();
    return out + seal.firstDeal.hex();
}

QString text(const DealRandomness& randomness)
{
    // The turn is written with no leading zeros, which is the form readRand takes back.
    return randomness.value.hex() + QString::number(randomness.turn);
}

QString text(const DealReveal& reveal) { return reveal.secret.hex() + reveal.nextSeal.hex(); }

QString text(const SlotReveal& reveal) { return reveal.card.text() + reveal.salt.hex(); }

} // namespace proof_text
