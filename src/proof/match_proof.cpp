/*
 * Holds one side's commit-and-reveal state for a match and checks the peer's messages against it.
 * sealDeck commits this side's seed, first deal secret and every side-deck slot with its own salt,
 * and takeSeal stores the peer's seals. Once both seals are in, the seeds are revealed and
 * combined into a joint seed, from which the starter and each side's hand slots are drawn. Each
 * deal combines a secret sealed in advance with randomness from the other side, and revealing a
 * secret also seals the next one. The take and check methods return a Forgery, or nothing when the
 * message passes.
 */
#include "proof/match_proof.h"

#include "app/platform.h"
#include "proof/seals.h"

#include <algorithm>

namespace {

Role otherSide(Role side) { return side == Role::Host ? Role::Join : Role::Host; }

// A code that CardCode::parse does not accept, or an index past the end of the list, falls back to
// Plus 1. This way sealing and revealing always have a card for every slot.
CardCode sideDeckCard(const QString& code) { return CardCode::parse(code).value_or(CardCode { CardKind::Plus, 1 }); }

// The hand card played is the side-deck card shown: the same card, or a flip card with either sign.
bool playedAsShown(const CardCode& played, const CardCode& shown)
{
    // For example, a shown Flip 3 accepts a played FlipPlus 3 or FlipMinus 3, but not Minus 3 or
    // FlipPlus 2.
    if (played.value != shown.value)
        return false;
    if (shown.kind == CardKind::Flip)
        return played.kind == CardKind::FlipPlus || played.kind == CardKind::FlipMinus;
    return played.kind == shown.kind;
}

} // namespace

MatchProof::MatchProof(Role side, RandomSource& random)
    : m_side(side)
    , m_random(random)
{
}

ProofValue MatchProof::fresh()
{
    ProofValue value;
    // A repeat is as likely as guessing the value: never, unless the source is broken.
    do {
        // firstSight records the value as it checks it, so the returned value already counts as
        // seen and any peer message reusing it is refused.
        m_random.fill(value.bytes);
    } while (!firstSight(value));
    return value;
}

// The second member of insert's result is false when the value was already present, so one call
// both tests for a repeat and remembers the value.
bool MatchProof::firstSight(const ProofValue& value) { return m_seen.insert(value.bytes).second; }

// Must come before seedToReveal, takeSeed and takeRandomness, all of which refuse or wait until
// m_sealed is set.
MatchSeal MatchProof::sealDeck(const QStringList& sideDeck)
{
    m_sideDeck = sideDeck;
    m_seed = fresh();
    m_dealSecret = fresh();
    MatchSeal seal { seals::ofSeed(m_seed), {}, seals::ofDeal(m_dealSecret) };
    for (int i = 0; i < rules::kSideDeckSlots; ++i) {
        m_salts.at(i) = fresh();
        // Slot i is sealed under the number i + 1, the numbering checkHand uses when it recomputes
        // a peer's slot seal.
        seal.sideDeck.at(i) = seals::ofSlot(i + 1, sideDeckCard(sideDeck.value(i)), m_salts.at(i));
    }
    m_sealed = true;
    return seal;
}

std::optional<ProofValue> MatchProof::seedToReveal()
{
    // The seed is given out only once, and only after both seals exist, so the peer is bound by
    // its own seal before it sees this one.
    if (!m_sealed || !m_peerSeal || m_seedRevealed)
        return std::nullopt;
    m_seedRevealed = true;
    return m_seed;
}

void MatchProof::drawIfBothSeeds()
{
    if (!m_sealed || !m_peerSeed || m_joint)
        return;
    const bool host = m_side == Role::Host;
    // The argument order is fixed by role, with the host's seed first, so both sides compute the
    // same joint seed. The m_joint check makes the draw happen once.
    m_joint = seals::jointSeed(host ? m_seed : *m_peerSeed, host ? *m_peerSeed : m_seed);
}

Role MatchProof::starter() const
{
    // Each draw uses its own label on the same joint seed, so both sides get the same starter and
    // the same hand slots.
    JointDraw draw(m_joint.value_or(ProofValue {}), "starter");
    return draw.below(2) == 0 ? Role::Host : Role::Join;
}

rules::HandSlots MatchProof::handSlots(Role side) const
{
    JointDraw draw(m_joint.value_or(ProofValue {}), side == Role::Host ? "host hand" : "join hand");
    return rules::handSlotsDrawn([&draw] { return draw.next(); });
}

std::optional<DealRandomness> MatchProof::randomnessForPeer(int turn)
{
    // Once a turn: randomness sent again would change the card the peer may have dealt already.
    if (!m_peerSeal || (m_sentRandomness && m_sentRandomness->turn == turn))
        return std::nullopt;
    // A later turn replaces the stored randomness; takeDeal needs its turn to match.
    m_sentRandomness = DealRandomness { fresh(), turn };
    return m_sentRandomness;
}

std::optional<int> MatchProof::ownDeal(int turn) const
{
    // Nothing is returned until the peer's randomness for exactly this turn has arrived.
    if (!m_dealRandomness || m_dealRandomness->turn != turn)
        return std::nullopt;
    return seals::dealValue(m_dealSecret, m_dealRandomness->value);
}

DealReveal MatchProof::revealDeal()
{
    // The secret is copied before it is replaced, so the reveal carries the old secret together
    // with the seal of the new one. Resetting the randomness keeps ownDeal empty until new
    // randomness arrives.
    const ProofValue secret = m_dealSecret;
    m_dealSecret = fresh();
    m_dealRandomness.reset();
    return { secret, seals::ofDeal(m_dealSecret) };
}

SlotReveal MatchProof::revealHand(int handSlot) const
{
    // handSlot counts from 1 and is clamped to 1..kHandSlots, so 0 is treated as 1. The drawn hand
    // slot maps to a side-deck index counted from 0.
    const int slot = ownHandSlots().at(std::clamp(handSlot, 1, rules::kHandSlots) - 1);
    return { sideDeckCard(m_sideDeck.value(slot)), m_salts.at(slot) };
}

MatchProof::Verdict MatchProof::takeSeal(const MatchSeal& seal)
{
    // A second seal is out of order.
    if (m_peerSeal)
        return Forgery::Order;
    std::vector<ProofValue> values { seal.seed, seal.firstDeal };
    values.insert(values.end(), seal.sideDeck.begin(), seal.sideDeck.end());
    std::set<std::array<std::uint8_t, 32>> distinct;
    for (const ProofValue& value : values) {
        // The seed, the first deal seal and every side-deck seal must all be new, both to this
        // match and among themselves.
        if (m_seen.contains(value.bytes) || !distinct.insert(value.bytes).second)
            return Forgery::Reused;
    }
    // m_seen is added to only after every value has passed, so a refused seal leaves nothing
    // recorded.
    m_seen.merge(distinct);
    m_peerSeal = seal;
    m_peerDealSeal = seal.firstDeal;
    return std::nullopt;
}

MatchProof::Verdict MatchProof::takeSeed(const ProofValue& seed)
{
    // The peer reveals only once it has this side's seal.
    if (!m_peerSeal || m_peerSeed || !m_sealed)
        return Forgery::Order;
    // The seal check comes before the repeat check, so a seed that does not match is reported as
    // Seal even if it was also seen before.
    if (seals::ofSeed(seed) != m_peerSeal->seed)
        return Forgery::Seal;
    if (!firstSight(seed))
        return Forgery::Reused;
    m_peerSeed = seed;
    drawIfBothSeeds();
    return std::nullopt;
}

MatchProof::Verdict MatchProof::takeRandomness(const DealRandomness& randomness)
{
    // Randomness for a deal this side has not sealed yet would precede its seal.
    if (!m_sealed)
        return Forgery::Order;
    // This also catches randomness equal to any value this side has generated or received.
    if (!firstSight(randomness.value))
        return Forgery::Reused;
    m_dealRandomness = randomness;
    return std::nullopt;
}

MatchProof::Verdict MatchProof::takeDeal(const DealReveal& reveal, int turn)
{
    // A deal is accepted only for the turn this side sent randomness for, and only while no
    // earlier peer card is still waiting for checkCard.
    if (!m_peerSeal || m_peerCard || !m_sentRandomness || m_sentRandomness->turn != turn)
        return Forgery::Order;
    // The reveal is checked against the seal currently expected: first the one from the match
    // seal, then each nextSeal taken afterwards.
    if (seals::ofDeal(reveal.secret) != m_peerDealSeal)
        return Forgery::Seal;
    if (reveal.secret == reveal.nextSeal || m_seen.contains(reveal.secret.bytes) || m_seen.contains(reveal.nextSeal.bytes))
        return Forgery::Reused;
    // Both values are recorded only once every check has passed.
    firstSight(reveal.secret);
    firstSight(reveal.nextSeal);
    m_peerCard = seals::dealValue(reveal.secret, m_sentRandomness->value);
    m_peerDealSeal = reveal.nextSeal;
    // Clearing the sent randomness means the next deal needs new randomness from
    // randomnessForPeer.
    m_sentRandomness.reset();
    return std::nullopt;
}

MatchProof::Verdict MatchProof::checkCard(int value)
{
    // std::exchange clears the expected card whatever the outcome, so each revealed deal is
    // checked once. A card arriving with no deal pending compares an empty optional with the value
    // and is refused.
    const std::optional<int> dealt = std::exchange(m_peerCard, std::nullopt);
    if (dealt != value)
        return Forgery::Card;
    return std::nullopt;
}

MatchProof::Verdict MatchProof::takeShow(const SlotReveal& show)
{
    // A show is accepted only after the joint draw, and only one can wait for its hand card at a
    // time.
    if (!drawn() || m_peerShow)
        return Forgery::Order;
    // A salt shown again is a slot played again: the hand card that follows is refused.
    m_peerShow = show;
    return std::nullopt;
}

MatchProof::Verdict MatchProof::checkHand(const HandPlay& play)
{
    // The show is used up here even when the play is refused.
    const std::optional<SlotReveal> show = std::exchange(m_peerShow, std::nullopt);
    if (!show || play.slot < 1 || play.slot > rules::kHandSlots || m_peerSlotPlayed.at(play.slot - 1))
        return Forgery::HandCard;
    // The played hand slot maps through the peer's drawn hand slots to a side-deck index. The show
    // must then reproduce the peer's seal for that index, numbered index + 1 as in sealDeck.
    const int slot = handSlots(otherSide(m_side)).at(play.slot - 1);
    if (seals::ofSlot(slot + 1, show->card, show->salt) != m_peerSeal->sideDeck.at(slot)
        || !playedAsShown(play.card, show->card))
        return Forgery::HandCard;
    m_peerSlotPlayed.at(play.slot - 1) = true;
    return std::nullopt;
}

MatchProof::Verdict MatchProof::checkStarter(Role starter)
{
    // The starter is accepted once, only after the joint draw, and only when it matches the side
    // drawn from the joint seed.
    if (m_starterChecked || !drawn() || starter != this->starter())
        return Forgery::Starter;
    m_starterChecked = true;
    return std::nullopt;
}
