#pragma once

#include "net/message_catalogue.h"
#include "net/proof_payloads.h"
#include "net/role.h"
#include "proof/forgery.h"
#include "rules/hand_slots.h"

#include <QStringList>

#include <optional>
#include <set>

class RandomSource;

// One match's proof that its cards are fair, on one side of the link: neither copy can choose or
// foresee a deal, a hand or who starts, and the other checks each the moment it arrives.
//
// - At the deck's confirm each side seals its match seed, each side-deck slot (with a salt of its
//   own) and its first deal ("[Seal]"). Once both seals are out, each reveals its seed ("[Seed]");
//   the two seeds draw who starts and both hands' slots, so neither side chose them.
// - A deal: the drawer's secret is sealed before the other side sends fresh randomness for it
//   ("[Rand]", as the drawer's turn begins); the card follows from both, and the drawer reveals the
//   secret and seals the next one ("[Deal]") just before its "[Card]".
// - A hand card: the drawer shows the side-deck card and salt behind it ("[Show]") just before its
//   "[Hand]"; the slot is the one the seeds drew.
//
// Every take… and check… returns the forgery it found, or nothing; a message that fails changes
// nothing here. No check depends on timing or on the order of the two directions.
class MatchProof {
public:
    using Verdict = std::optional<Forgery>;

    MatchProof(Role side, RandomSource& random);

    // --- This side ---
    // The deck's confirm: seals the ten side-deck cards (p, m or f 1..6), the seed and the first deal.
    MatchSeal sealDeck(const QStringList& sideDeck);
    bool sealed() const { return m_sealed; }
    // This side's seed, once: when both seals are out. Nothing before, and nothing again.
    std::optional<ProofValue> seedToReveal();
    // Both seeds are known: who starts and the hands follow.
    bool drawn() const { return m_joint.has_value(); }
    Role starter() const;
    rules::HandSlots handSlots(Role side) const;
    rules::HandSlots ownHandSlots() const { return handSlots(m_side); }
    const QStringList& sideDeck() const { return m_sideDeck; }

    // The peer's turn `turn` (its count in the match) begins with a deal to come: fresh
    // randomness for it. Nothing while the peer has no deal sealed, and nothing a second time for
    // the same turn.
    std::optional<DealRandomness> randomnessForPeer(int turn);
    // This side's card in its turn `turn`, once the peer's randomness for that turn is in.
    std::optional<int> ownDeal(int turn) const;
    // Reveals the secret of that deal and seals the next; call once, just before the card is sent.
    DealReveal revealDeal();
    // Shows the side-deck card and salt behind hand slot 1..4.
    SlotReveal revealHand(int handSlot) const;

    // --- The peer's messages ---
    Verdict takeSeal(const MatchSeal& seal);
    Verdict takeSeed(const ProofValue& seed);
    Verdict takeRandomness(const DealRandomness& randomness);
    // The peer's secret for its deal in its turn `turn`, as this table counts it.
    Verdict takeDeal(const DealReveal& reveal, int turn);
    Verdict checkCard(int value);
    Verdict takeShow(const SlotReveal& show);
    Verdict checkHand(const HandPlay& play);
    // The host's "[1p2p]", on the joiner's side.
    Verdict checkStarter(Role starter);

private:
    ProofValue fresh();
    // False when the value was seen before in this match, on either side.
    bool firstSight(const ProofValue& value);
    void drawIfBothSeeds();

    Role m_side;
    RandomSource& m_random;
    std::set<std::array<std::uint8_t, 32>> m_seen;

    // This side.
    bool m_sealed = false;
    bool m_seedRevealed = false;
    ProofValue m_seed;
    QStringList m_sideDeck;
    std::array<ProofValue, rules::kSideDeckSlots> m_salts {};
    ProofValue m_dealSecret;
    std::optional<DealRandomness> m_dealRandomness;

    // The peer.
    std::optional<MatchSeal> m_peerSeal;
    std::optional<ProofValue> m_peerSeed;
    ProofValue m_peerDealSeal;
    std::optional<DealRandomness> m_sentRandomness;
    std::optional<int> m_peerCard;
    std::optional<SlotReveal> m_peerShow;
    std::array<bool, rules::kHandSlots> m_peerSlotPlayed {};
    bool m_starterChecked = false;

    std::optional<ProofValue> m_joint;
};
