#pragma once

#include "common/card_code.h"
#include "net/proof_payloads.h"

#include <QByteArray>

#include <cstdint>

// The arithmetic of the proof: SHA-256 seals over labelled input, and the values two secrets make
// together. Each seal and draw has a label of its own, so no value can stand in for another kind.
namespace seals {

ProofValue ofSeed(const ProofValue& seed);
// Side-deck slot 1..10 holding a side-deck card ("p3", "m3", "f3").
ProofValue ofSlot(int slot, const CardCode& card, const ProofValue& salt);
ProofValue ofDeal(const ProofValue& secret);

// The main-deck value (1..10) a drawer's secret and the other side's randomness make: uniform
// whenever either of the two is.
int dealValue(const ProofValue& secret, const ProofValue& randomness);
// The match's joint seed, from both sides' seeds.
ProofValue jointSeed(const ProofValue& hostSeed, const ProofValue& joinSeed);

} // namespace seals

// Uniform draws that follow from a joint seed, one stream for each purpose.
class JointDraw {
public:
    JointDraw(const ProofValue& joint, QByteArrayView purpose);
    // In [0, 1), from 53 bits of the stream.
    double next();
    // Uniform in 0 .. count-1 (count >= 1).
    int below(int count);

private:
    std::uint8_t nextByte();

    QByteArray m_prefix;
    QByteArray m_block;
    qsizetype m_used = 0;
    quint64 m_counter = 0;
};
