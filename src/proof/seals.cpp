/*
 * Computes the proof's seals and draws as SHA-256 digests: each seal hashes a label and then its
 * input, and the digest becomes a ProofValue. dealValue and JointDraw turn digests into numbers.
 * JointDraw hashes a fixed prefix with a running counter into 32-byte blocks and hands them out
 * byte by byte, and below() throws away draws that would favour low values.
 */
#include "proof/seals.h"

#include <QCryptographicHash>

namespace {

QByteArrayView bytesOf(const ProofValue& value)
{
    return { reinterpret_cast<const char*>(value.bytes.data()), qsizetype(value.bytes.size()) };
}

ProofValue valueOf(const QByteArray& digest)
{
    ProofValue value;
    // Copies as many digest bytes as the value holds, so the digest must be at least that long; a
    // SHA-256 result is 32 bytes.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(digest.constData()), value.bytes.size(), value.bytes.begin());
    return value;
}

QByteArray counterBytes(quint64 counter)
{
    QByteArray bytes(8, '\0');
    // Little-endian: counter 1 gives byte 01 followed by seven zero bytes, so each block's hash
    // input differs.
    for (int i = 0; i < 8; ++i)
        bytes[i] = char(counter >> (8 * i));
    return bytes;
}

} // namespace

namespace seals {

ProofValue ofSeed(const ProofValue& seed)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The length counts the literal's terminating zero, so the label's zero byte is hashed too,
    // between the label and the input.
    hash.addData(QByteArrayView("kelvex seed", 12));
    hash.addData(bytesOf(seed));
    return valueOf(hash.result());
}

ProofValue ofSlot(int slot, const CardCode& card, const ProofValue& salt)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("kelvex slot", 12));
    // The slot number goes in as one byte, ahead of the card text and the salt.
    const char place = char(slot);
    hash.addData(QByteArrayView(&place, 1));
    hash.addData(card.text().toLatin1());
    hash.addData(bytesOf(salt));
    return valueOf(hash.result());
}

ProofValue ofDeal(const ProofValue& secret)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("kelvex deal", 12));
    hash.addData(bytesOf(secret));
    return valueOf(hash.result());
}

int dealValue(const ProofValue& secret, const ProofValue& randomness)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("kelvex card", 12));
    hash.addData(bytesOf(secret));
    hash.addData(bytesOf(randomness));
    // The digest starts a draw stream of its own under the purpose "card", and below() picks from
    // it uniformly.
    JointDraw draw(valueOf(hash.result()), "card");
    return rules::kMainDeckLow + draw.below(rules::kMainDeckValues);
}

ProofValue jointSeed(const ProofValue& hostSeed, const ProofValue& joinSeed)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("kelvex match", 13));
    hash.addData(bytesOf(hostSeed));
    hash.addData(bytesOf(joinSeed));
    return valueOf(hash.result());
}

} // namespace seals

JointDraw::JointDraw(const ProofValue& joint, QByteArrayView purpose)
    : m_prefix(QByteArray("kelvex draw", 12) + bytesOf(joint).toByteArray() + purpose.toByteArray() + '\0')
{
}

std::uint8_t JointDraw::nextByte()
{
    // The block starts empty, so the first call hashes counter 0. Each later block takes the next
    // counter and gives 32 fresh bytes.
    if (m_used == m_block.size()) {
        m_block = QCryptographicHash::hash(m_prefix + counterBytes(m_counter++), QCryptographicHash::Sha256);
        m_used = 0;
    }
    return std::uint8_t(m_block.at(m_used++));
}

double JointDraw::next()
{
    quint64 bits = 0;
    for (int i = 0; i < 7; ++i)
        bits = bits << 8 | nextByte();
    // Seven bytes give 56 bits, and dropping three leaves 53, a double's full precision, so the
    // result is a multiple of 2^-53 below 1.
    return double(bits >> 3) / double(quint64(1) << 53);
}

int JointDraw::below(int count)
{
    // A draw at or above the last whole multiple of count is drawn again, so every value is as likely:
    // one byte for a small count, four for a larger one.
    if (count <= 1)
        return 0;
    const bool small = count <= 256;
    const quint64 range = small ? 256 : quint64(1) << 32;
    // Example: count 10 gives limit 256 - 6 = 250, so a byte of 250..255 is drawn again. Count 300
    // takes four bytes and measures them against 2^32.
    const quint64 limit = range - range % quint64(count);
    for (;;) {
        quint64 drawn = nextByte();
        for (int i = 1; !small && i < 4; ++i)
            drawn = drawn << 8 | nextByte();
        if (drawn < limit)
            return int(drawn % quint64(count));
    }
}
